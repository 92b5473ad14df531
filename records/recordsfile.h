// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"
#include "platform/lockedfile.h"
#include "records/knownlog.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

struct LoadedRecords {
    QString text;
    KnownLog known;
    std::optional<FileError> error;
};

// The whole records log, one Windows-1251 byte to one character; nothing is trimmed or translated. A
// missing file is a failure, not an empty log, and is never created here. The file is read under its
// shared lock, so that no save of another program is seen half done.
LoadedRecords LoadRecords(const LockWait &wait = {});

// What a save is given of the records window's text.
struct RecordsText {
    // The text after the part that the log held when it was known: the records added since. Empty
    // (nullopt) when the player has changed the text anywhere.
    std::optional<QString> added;
    // The whole text, asked for only when the file has to be written whole.
    std::function<QString()> whole;
    // The length of the record at the end of the text: in a text the player has changed, other programs'
    // records go in before it.
    qsizetype lastRecordLength = 0;
};

struct SavedRecords {
    std::optional<FileError> error;
    // Whether the file holds the window's text (with `grown`): also after a failure of the last step of
    // a save, which is reported all the same.
    bool written = false;
    // The records that other programs added to the log since it was known. The window takes them in
    // where its known text ends (before its last record, when the player has changed the text), and then
    // shows what the file holds.
    QString grown;
    // Where the content that this save replaced is kept, when the file was not what the window knew.
    QString keptCopy;
};

// Stores the window's text followed by one CR LF, under the file's exclusive lock, so that nothing that
// another program or player wrote is lost:
// - a file that is as the window knew it, or has only grown since, gets only the new bytes at its end,
//   and what it grew by comes back in `grown`;
// - a file changed otherwise is first kept as a copy (`keptCopy`), then holds the window's text;
// - a content that does not extend the file is written by rename where that leaves the file as it was
//   (its owner, group, mode and single link), else in place after a copy that guards it until done.
// A failed append is cut back; on success `known` describes the file as saved.
SavedRecords SaveRecords(KnownLog &known, const RecordsText &text, const LockWait &wait = {});

// Replaces the whole log by the text followed by one CR LF, whatever the file holds.
std::optional<FileError> SaveRecords(QStringView text);
