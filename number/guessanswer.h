// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "number/guessoutcome.h"

#include <QString>

// What a guess brought: how it compares with the secret number, and the line it added to the
// transcript, as the transcript holds it (a pasted guess may hold line ends of its own).
struct GuessAnswer {
    GuessOutcome outcome;
    QString line;
};
