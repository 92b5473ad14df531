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
namespace AppendJournal
{
// Notes that `bytes` are about to be appended to `file` at its current end; false when the note could
// not be written (the append then goes on without one).
bool Begin(const LockedFile &file, QByteArrayView bytes);
void End(const LockedFile &file);

// Whether a note waits for the file with this identity.
bool Pending(const FileIdentity &identity);

// Completes an append to `file` that its note says was cut short, and removes the note.
std::optional<FileError> Recover(LockedFile &file);
} // namespace AppendJournal
