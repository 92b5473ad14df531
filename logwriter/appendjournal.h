// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/refused.h"
#include "logwriter/writerstate.h"

#include <optional>

namespace LogWriter
{
class FolderLock;
class ScoreFolder;

// Completes the append that the state's journal note tells of, when the log is still the file it was
// written to and holds a beginning of the note's bytes at its end: the rest is written and synced, and
// the request counts as carried out. A note that does not fit the log is dropped. Either way the note
// is cleared in the state and in the lock file. Refused when the rest cannot be written: the note then
// stays for the next run.
std::optional<Refused> SettleJournal(const ScoreFolder &folder, const FolderLock &lock, WriterState &state);
} // namespace LogWriter
