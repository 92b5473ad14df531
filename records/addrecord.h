// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"

#include <QString>

#include <cstdint>

class Dialogs;
class QWidget;
class RecordsWindowHolder;

// Enters the record of a win: reads the records window's text (creating it hidden and loading the log
// when it does not exist), asks for the player's name, appends the record line, shows the window,
// disables the calling window's Command1 and saves the whole text, then tells a screen reader what the
// save did. A log that cannot be read or written is reported and ends the entry at that step.
enum class RecordEntry {
    // The log could not be read: no name was asked and no record made.
    NotMade,
    // The record is in the records window and in the log.
    Saved,
    // The record is in the records window, but the log refused it (reported); it waits in the player's
    // data folder and goes in with the next save of either game. The game is over all the same, so that
    // one win is never recorded twice.
    NotSaved,
};
// What a screen reader says once the log holds the record: the record as it reads.
QString RecordAnnouncement(
    const QString &name, const QString &attemptsText, const QString &detailLabel, std::int16_t value);
// What it says when the log refused the record, after the box that told the failure: the reason, as the
// box gave it, and the record that stands in the records window only.
QString UnsavedRecordAnnouncement(const FileError &error, const QString &name, const QString &attemptsText,
    const QString &detailLabel, std::int16_t value);

RecordEntry AddRecord(RecordsWindowHolder &records, Dialogs &dialogs, QWidget &command1, const QString &attemptsText,
    const QString &detailLabel, std::int16_t value);
