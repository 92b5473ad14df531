// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbergame.h"

#include "platform/clock.h"
#include "platform/numerictext.h"
#include "platform/randomsource.h"

#include <cmath>

using namespace Qt::StringLiterals;

const QString NumberGame::IntroText = u"Игра ''Зирмель''Автор - Dravik. Посетите мой сайт http://www.example.com"_s;

NumberGame::NumberGame(const QString &startTranscript, Clock &clock, RandomSource &random)
    : m_clock(clock), m_random(random), m_transcript(startTranscript), m_attemptsText(u"0"_s)
{
}

void NumberGame::DrawSecretNumber()
{
    m_random.Reseed(m_clock.TimeOfDaySeconds());
    const double r = m_random.NextFraction();
    m_secretNumber = static_cast<std::int16_t>(std::floor(r * double(Largest)) + 1.0);
}

void NumberGame::NewGame()
{
    m_transcript = IntroText;
    m_attemptsText = u"0"_s;
    m_state = State::Playing;
    DrawSecretNumber();
}

GuessAnswer NumberGame::Guess(const QString &guessText)
{
    const double value = NumericValue(guessText);
    const double secret = m_secretNumber;
    GuessOutcome outcome;
    QString line;
    // Exact comparisons: a guess with a fraction lies between two whole numbers and never hits. A guess
    // read as NaN compares false both ways and so counts as too low.
    if (value == secret) {
        outcome = GuessOutcome::Hit;
        line = u"Вы угадали!Число :"_s + NumberText(m_secretNumber);
    } else if (value > secret) {
        outcome = GuessOutcome::TooHigh;
        line = guessText + u"-Меньше!"_s;
    } else {
        outcome = GuessOutcome::TooLow;
        line = guessText + u"-Больше!"_s;
    }
    m_transcript += u"\r\n"_s + line;
    if (outcome == GuessOutcome::Hit)
        m_state = State::Won;
    return {outcome, line};
}

void NumberGame::CountGuess()
{
    // The counter only ever holds "0" or a text written here, so the strict conversion always has a
    // value; were it ever otherwise, value() ends the program rather than count on from a guess.
    m_attemptsText = NumberText(ToNumber(m_attemptsText).value() + 1.0);
}
