// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// How a guess compares with the secret number.
enum class GuessOutcome {
    Hit,
    TooHigh, // the number is smaller than the guess
    TooLow, // the number is larger than the guess
};
