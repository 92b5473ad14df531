// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"
#include "platform/lockedfile.h"
#include "records/knownlog.h"
#include "records/maxlogsize.h"

#include <QString>

#include <functional>
#include <optional>

struct LoadedRecords {
    QString text;
    KnownLog known;
    std::optional<FileError> error;
    // A note of the append journal that could not be removed; told to the player once.
    std::optional<FileError> cleanupFailure;
};

// The whole records log, one Windows-1251 byte to one character; nothing is trimmed or translated. A
// missing file is a failure, not an empty log, and is never created here; so is a log larger than
// MaxLogSize. The file is read under its shared lock, so that no save of another program is seen half
// done.
LoadedRecords LoadRecords(const LockWait &wait = {});

// A records window's text whose player has changed it: the whole text, and where in it the last
// record begins.
struct EditedText {
    QString whole;
    qsizetype lastRecordAt = 0;
};

// What a save is given of the records window's text.
struct RecordsText {
    // The text after the part that the log held when it was known: the records added since.
    QString added;
    // Only when the player has changed the text: the whole text, asked for only then.
    std::function<EditedText()> edited;
};

struct SavedRecords {
    std::optional<FileError> error;
    // Whether the file holds the window's records: also after a failure of the last step of a save,
    // which is reported all the same.
    bool written = false;
    // What the window shows afterwards, when the log holds what others wrote: their records, to go in
    // where the known text ends (before the last record, in a text the player changed); or, when the
    // log was changed otherwise, its whole text.
    QString grown;
    std::optional<QString> reloaded;
    // Where the content that the save replaced is kept, when others had changed it.
    QString keptCopy;
    std::optional<FileError> cleanupFailure;
};

// Stores the window's new records followed by one CR LF, under the file's exclusive lock, so that
// nothing that another program or player wrote is lost. The file is compared with `known` by its
// status and, when someone else wrote since, by the digest of its whole known content.
// - A window whose player changed nothing only ever appends its records, to the file as it is now:
//   whatever others did to it meanwhile stays, and the window then shows the file as it is (`grown`
//   when the file only grew, else `reloaded`).
// - A window whose player changed the text writes that whole text. Records that others appended go in
//   before its last record (`grown`); a file changed otherwise is first kept as a copy (`keptCopy`).
// - A file larger than MaxLogSize, or a save that would make it larger, is refused and left as it is.
// Bytes that extend the file are appended; a content that does not is written by rename where that
// leaves the file as it was (its owner, group, mode and single link), else in place after a copy that
// guards it until done. A failed append is cut back. When the file holds the records, `known`
// describes it as saved.
SavedRecords SaveRecords(KnownLog &known, const RecordsText &text, const LockWait &wait = {});
