// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/folderlock.h"

#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace LogWriter
{
FolderLock::FolderLock(FileHandle file) : m_file(std::move(file)) { }

std::variant<FolderLock, Refused> FolderLock::Take(const ScoreFolder &folder)
{
    auto opened = folder.openFile(FileName, Missing::Create, 0660);
    if (auto *refused = std::get_if<Refused>(&opened))
        return *refused;
    FileHandle file = std::move(std::get<FileHandle>(opened));

    // Polled rather than waited for, so that a run that is stopped never keeps this one beyond the limit.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    auto pause = std::chrono::microseconds(200);
    while (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Refused {Refusal::Lock, errno};
        if (Clock::now() >= deadline)
            return Refused {Refusal::Lock, EWOULDBLOCK};
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
    return FolderLock(std::move(file));
}

WriterState FolderLock::read() const
{
    // A note holds at most one request's bytes.
    constexpr off_t Limit = MaxLogSize + 64 * 1024;
    struct stat status {
    };
    if (::fstat(m_file.fd(), &status) != 0 || status.st_size > Limit)
        return {};
    const auto text = ReadAt(m_file.fd(), 0, std::size_t(status.st_size));
    if (!std::holds_alternative<std::string>(text))
        return {};
    return ParseState(std::get<std::string>(text));
}

std::optional<int> FolderLock::write(const WriterState &state, Durability durability) const
{
    const std::string text = FormatState(state);
    if (auto error = WriteAt(m_file.fd(), text, 0))
        return error;
    if (::ftruncate(m_file.fd(), off_t(text.size())) != 0)
        return errno;
    if (durability == Durability::Synced && ::fdatasync(m_file.fd()) != 0)
        return errno;
    return std::nullopt;
}
} // namespace LogWriter
