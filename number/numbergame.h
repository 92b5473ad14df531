// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "number/guessanswer.h"

#include <QString>

#include <cstdint>

class Clock;
class RandomSource;

// The rules and state of the number game: a secret number from 1 to 10000, guesses answered in a
// running transcript, and the count of guesses in the current game.
class NumberGame
{
public:
    enum class State { Playing, Won };

    static constexpr int Largest = 10000;
    // The text a new game starts its transcript with; the title stands between two pairs of apostrophes.
    static const QString IntroText;

    // The transcript starts as the given text; nothing is drawn yet.
    NumberGame(const QString &startTranscript, Clock &clock, RandomSource &random);

    std::int16_t SecretNumber() const { return m_secretNumber; }
    QString Transcript() const { return m_transcript; }
    QString AttemptsText() const { return m_attemptsText; }
    State GameState() const { return m_state; }

    void DrawSecretNumber();
    void NewGame();
    GuessAnswer Guess(const QString &guessText);
    void CountGuess();

private:
    Clock &m_clock;
    RandomSource &m_random;
    std::int16_t m_secretNumber = 0;
    QString m_transcript;
    QString m_attemptsText;
    State m_state = State::Playing;
};
