// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "grid/checkoutcome.h"

#include <QPoint>
#include <QString>

#include <cstdint>

class Clock;
class RandomSource;

// The rules and state of the grid game: a hidden cell among 30, a cursor moved one cell at a time,
// and checks that count as attempts across games for as long as the program runs.
class GridGame
{
public:
    enum class State { Playing, Won };

    static constexpr int Columns = 6;
    static constexpr int Rows = 5;
    static constexpr int Cells = Columns * Rows;
    // Places in twips: the first cell's place, the step from one cell to the next, the size of a square.
    static constexpr int FirstPlace = 240;
    static constexpr int Step = 480;
    static constexpr int CellSize = 495;
    static constexpr int LastLeft = FirstPlace + Step * (Columns - 1);
    static constexpr int LastTop = FirstPlace + Step * (Rows - 1);

    // The place of cell n (1 to 30), numbered down each column first, columns from left to right.
    static constexpr QPoint cellPlace(int n)
    {
        return {FirstPlace + Step * ((n - 1) / Rows), FirstPlace + Step * ((n - 1) % Rows)};
    }

    // Makes the first draw.
    GridGame(Clock &clock, RandomSource &random);

    std::int16_t HiddenCell() const { return m_hiddenCell; }
    int CursorLeft() const { return m_cursorLeft; }
    int CursorTop() const { return m_cursorTop; }
    // Where the cursor stands: its row and column (from 1, top left first) and the cell it covers.
    int cursorRow() const { return (m_cursorTop - FirstPlace) / Step + 1; }
    int cursorColumn() const { return (m_cursorLeft - FirstPlace) / Step + 1; }
    int cursorCell() const { return (cursorColumn() - 1) * Rows + cursorRow(); }
    QString AttemptsText() const { return m_attemptsText; }
    State GameState() const { return m_state; }

    void DrawHiddenCell();
    void NewGame();
    void MoveRight();
    void MoveLeft();
    void MoveDown();
    void MoveUp();
    CheckOutcome Check();

private:
    Clock &m_clock;
    RandomSource &m_random;
    std::int16_t m_hiddenCell = 0;
    int m_cursorLeft = FirstPlace;
    int m_cursorTop = FirstPlace;
    QString m_attemptsText;
    State m_state = State::Playing;
};
