// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/appendjournal.h"

#include "logwriter/currentlog.h"
#include "logwriter/fileio.h"
#include "logwriter/folderlock.h"
#include "logwriter/logdigest.h"
#include "logwriter/scorefolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace LogWriter
{
namespace
{
// How many of the note's bytes the log holds at its end, or nothing when the note does not fit it.
std::optional<std::int64_t> bytesWritten(int log, const JournalNote &note)
{
    struct stat status {
    };
    if (::fstat(log, &status) != 0 || std::uint64_t(status.st_dev) != note.device
        || std::uint64_t(status.st_ino) != note.inode || status.st_size < note.offset
        || status.st_size > note.offset + std::int64_t(note.bytes.size()))
        return std::nullopt;
    const std::int64_t written = status.st_size - note.offset;
    const auto there = ReadAt(log, note.offset, std::size_t(written));
    if (!std::holds_alternative<std::string>(there)
        || std::get<std::string>(there) != std::string_view(note.bytes).substr(0, std::size_t(written)))
        return std::nullopt;
    return written;
}
} // namespace

std::optional<Refused> SettleJournal(const ScoreFolder &folder, const FolderLock &lock, WriterState &state)
{
    if (!state.journal)
        return std::nullopt;
    const JournalNote &note = *state.journal;
    auto opened = folder.openFile(LogFileName, Missing::Allowed, 0664);
    if (const auto *refused = std::get_if<Refused>(&opened); refused && refused->reason == Refusal::Io)
        return *refused;
    const FileHandle *log = std::get_if<FileHandle>(&opened);
    const auto written = log && log->isOpen() ? bytesWritten(log->fd(), note) : std::nullopt;
    if (written) {
        const std::string_view rest = std::string_view(note.bytes).substr(std::size_t(*written));
        std::optional<int> error = WriteAt(log->fd(), rest, note.offset + *written);
        if (!error && ::fdatasync(log->fd()) != 0)
            error = errno;
        if (error)
            return Refused {Refusal::Io, *error};
        state.markDone(note.id);
        const auto after = StateAfterWrite(log->fd(), LogDigest(note.bytes, note.digestBefore));
        const auto *known = std::get_if<LogAfterWrite>(&after);
        state.log = known ? known->cache : std::nullopt;
    } else {
        state.log.reset();
    }
    state.journal.reset();
    if (auto error = lock.write(state, Durability::Unsynced))
        return Refused {Refusal::Io, *error};
    return std::nullopt;
}
} // namespace LogWriter
