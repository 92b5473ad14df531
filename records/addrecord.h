// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

class Dialogs;
class QWidget;
class RecordsWindowHolder;

// Enters the record of a win: reads the records window's text (creating it hidden and loading the log
// when it does not exist), asks for the player's name, appends the record line, shows the window,
// disables the calling window's Command1 and saves the whole text. A log that cannot be read or written
// is reported and ends the entry at that step; the return value says whether every step was done, so
// that the caller goes on with its own steps only then.
bool AddRecord(RecordsWindowHolder &records, Dialogs &dialogs, QWidget &command1, const QString &attemptsText,
    const QString &detailLabel, std::int16_t value);
