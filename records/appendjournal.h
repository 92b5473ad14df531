#pragma once

#include "fileerror.h"
#include "lockedfile.h"

#include <QByteArrayView>

#include <optional>

// The append that is under way, written down in the data folder before the log's end is touched: a kill
// in the middle of the append leaves the log with part of the bytes, and the next save or load, finding
// this note, writes the rest.
namespace AppendJournal
{
// Notes that `bytes` are about to be appended to `file` at its current end; false when the note could
// not be written (the append then goes on without one).
bool Begin(const LockedFile &file, QByteArrayView bytes);
void End();

// Completes an append to `file` that a note says was cut short, and removes the note.
std::optional<FileError> Recover(LockedFile &file);
bool Pending();
} // namespace AppendJournal
