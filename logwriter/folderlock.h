// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/filehandle.h"
#include "logwriter/refused.h"
#include "logwriter/writerstate.h"

#include <variant>

namespace LogWriter
{
class ScoreFolder;

enum class Durability { Synced, Unsynced };

// The folder's lock, rek.lock, held for one request: every write of the folder happens under it. The
// file also holds the writer's own state, read once the lock is taken and rewritten under it.
class FolderLock
{
public:
    static constexpr const char *FileName = "rek.lock";

    // Waits up to five seconds for a run of another player's to let go.
    static std::variant<FolderLock, Refused> Take(const ScoreFolder &folder);

    WriterState read() const;
    std::optional<int> write(const WriterState &state, Durability durability) const;

private:
    explicit FolderLock(FileHandle file);

    FileHandle m_file;
};
} // namespace LogWriter
