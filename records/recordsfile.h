// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"
#include "platform/fileerror.h"
#include "platform/lockwait.h"
#include "records/knownlog.h"
#include "records/maxlogsize.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The log as it was read: its Windows-1251 bytes, which the records box holds as they are.
struct LoadedRecords {
    QByteArray bytes;
    KnownLog known;
    std::optional<FileError> error;
};

// The whole records log, byte for byte; nothing is trimmed or translated. A
// missing file is a failure, not an empty log, and is never created here; so is a log larger than
// MaxLogSize, a link of another account's and anything but a plain file. The log is only read: no lock
// is taken, since the writer swaps in a whole new log by a rename and appends a whole record at a time.
// An append that lands while the log is read is seen by its status, and the log is read again.
LoadedRecords LoadRecords();

// Whether the player has changed the records window's text since it was loaded or last saved.
enum class Edited { No, Yes };
// Whether the window's text shows the CR LF that ends the log it knows (after a load), or leaves it out
// (after a save, which puts one CR LF after the window's text).
enum class LastLineEnd { Shown, LeftOut };

// What a save is given of the records window's text, in Windows-1251 bytes, in three parts from its end:
// the records not saved yet, before them the records of earlier failed saves that the window shows
// (kept in the unsaved file meanwhile), and before those the rest of the text.
struct WindowText {
    Edited edited = Edited::No;
    LastLineEnd lastLineEnd = LastLineEnd::Shown;
    QByteArray records;
    QByteArray shownUnsaved;
    // The rest, asked for only when the whole log is written: for an edited window, or a log that is gone.
    std::function<QByteArray()> before;
};

// What the window shows after a save: its own text, which the log now holds, or the log's text.
struct NothingToTakeIn {
};
struct LogText {
    QByteArray bytes;
};
using ShownAfterSave = std::variant<NothingToTakeIn, LogText>;

// A file that the writer made in the score folder, to name to the player.
struct WriterCopy {
    LogWriter::CopyKind kind = LogWriter::CopyKind::Replaced;
    QString path;
};

// What became of the records of earlier failed saves (the unsaved file), and on a failure of this one.
enum class UnsavedFate {
    // None were waiting, and this save did not fail.
    None,
    // The waiting records went into the log with this save's.
    Added,
    // This save failed, and its records wait in the unsaved file for the next save.
    Kept,
    // This save failed, and its records could not be kept either (`unsavedError` says why).
    Lost,
};

struct SavedRecords {
    // Set exactly when the log does not hold the records.
    std::optional<FileError> error;
    ShownAfterSave shown;
    QList<WriterCopy> copies;
    // Whether both sides had changed the same lines: the log's version of them is in a `Replaced` copy.
    bool conflict = false;
    UnsavedFate unsaved = UnsavedFate::None;
    std::optional<FileError> unsavedError;
};

// Stores the window's new records, followed by one CR LF, by asking the writer, so that nothing that
// another program or player wrote is lost:
// - a window whose player changed nothing appends its records to the log it knows, without reading
//   it; when the log has changed meanwhile, to the log as it is now, read again;
// - an edited window writes its whole text when the log is still as it knows it; otherwise the text is
//   merged with the log as it is now, line by line (MergeLog), and that is written;
// - a log that is gone or empty is written anew with the window's whole text;
// - records that earlier failed saves kept in the unsaved file go in before the window's records.
// When the log holds the records, `known` describes it as saved.
SavedRecords SaveRecords(KnownLog &known, const WindowText &text, const LockWait &wait = {});
