// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridgame.h"

#include "platform/clock.h"
#include "platform/numerictext.h"
#include "platform/randomsource.h"

GridGame::GridGame(Clock &clock, RandomSource &random) : m_clock(clock), m_random(random)
{
    DrawHiddenCell();
}

void GridGame::DrawHiddenCell()
{
    // A draw from 1 to 10000, re-seeded from the clock at every try, until it falls on a cell: every
    // cell is equally likely, and about 333 tries are needed on average.
    do {
        m_random.Reseed(m_clock.TimeOfDaySeconds());
        const double r = m_random.NextFraction();
        // r is never below 0, so dropping the fraction is the floor.
        m_hiddenCell = static_cast<std::int16_t>(static_cast<int>(r * 10000.0) + 1);
    } while (m_hiddenCell > Cells);
}

void GridGame::NewGame()
{
    m_state = State::Playing;
    DrawHiddenCell();
}

void GridGame::MoveRight()
{
    if (m_cursorLeft != LastLeft)
        m_cursorLeft += Step;
}

void GridGame::MoveLeft()
{
    if (m_cursorLeft != FirstPlace)
        m_cursorLeft -= Step;
}

void GridGame::MoveDown()
{
    if (m_cursorTop != LastTop)
        m_cursorTop += Step;
}

void GridGame::MoveUp()
{
    if (m_cursorTop != FirstPlace)
        m_cursorTop -= Step;
}

CheckOutcome GridGame::Check()
{
    m_attemptsText = NumberText(NumericValue(m_attemptsText) + 1);
    const QPoint hidden = cellPlace(m_hiddenCell);
    CheckOutcome outcome;
    outcome.ShowKK = m_hiddenCell == 1;
    outcome.Hit = m_cursorTop == hidden.y() && m_cursorLeft == hidden.x();
    if (outcome.Hit)
        m_state = State::Won;
    return outcome;
}
