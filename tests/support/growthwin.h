// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// One of the three wins of the growth table: the name entered, the attempts and the square.
struct GrowthWin {
    QString name;
    QString attempts;
    std::int16_t square;

    // Its record line as RecordLine makes it, CR LF first.
    QString line() const;
};

// Win number 1, 2 or 3.
GrowthWin GrowthWinOf(int n);

// How the log grows over a run of steps from an empty log, as the records window drives it: "L" makes a
// records window anew, which loads the log; a digit wins with that win's record and saves. A window's
// first record follows an empty line, its next ones follow each other. Adds the columns "script"
// (QString) and "expected" (QByteArray, the log after the run) and a row for each run.
void AddGrowthRows();

// Plays a script of the growth table: `anew` at each "L", `win` with the win of each digit.
void PlayGrowthScript(
    QStringView script, const std::function<void()> &anew, const std::function<void(const GrowthWin &)> &win);
