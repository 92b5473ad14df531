// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"
#include "platform/lockedfile.h"

#include <QByteArrayView>

#include <optional>

// The append that is under way, written down in the data folder before the log's end is touched: a kill
// in the middle of the append leaves the log with part of the bytes, and the next save or load, finding
// this note, writes the rest. Each log (by its identity) has a note of its own, so that an append to
// another installation's log leaves this one's note in place.
//
// The data folder may belong to someone else than the player who runs the game (a game run as root
// with another account's HOME): a note is made under a new name and renamed into place, read only when
// it is a plain file of a sane size, and used only when every field fits the log.
namespace AppendJournal
{
// Notes that `bytes` are about to be appended to the log at its current end; false when the note could
// not be written (the append then goes on without one).
bool Begin(const FileStatus &log, QByteArrayView bytes);

// The append is over: its note goes. A note that cannot be removed is reported, once in a program's run.
std::optional<FileError> End(const FileIdentity &log);

// Whether a note waits for the log with this identity.
bool Pending(const FileIdentity &log);

struct Recovery {
    // The log could not be completed (read or written).
    std::optional<FileError> error;
    // The note stays in the data folder: told to the player once.
    std::optional<FileError> cleanupFailure;
};

// Completes an append to `file` that its note says was cut short, and removes the note. A note that does
// not fit the log (another log's, an offset or a length that the log cannot have, other bytes where the
// append began) is removed with no effect.
Recovery Recover(LockedFile &file);
} // namespace AppendJournal
