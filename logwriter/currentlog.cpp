// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/currentlog.h"

#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <time.h>

namespace LogWriter
{
namespace
{
std::int64_t changeTimeOf(const struct stat &status)
{
    return std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

CachedLog cacheOf(const struct stat &status, std::uint64_t digest)
{
    return CachedLog {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
        changeTimeOf(status), digest};
}

// Whether the coarse clock, the one that file times are taken from, has passed `changeTime`: a log
// changed by someone else within the current tick may change again unseen.
bool clockHasPassed(std::int64_t changeTime)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec > changeTime;
}
} // namespace

std::variant<CurrentLog, Refused> OpenCurrentLog(
    const ScoreFolder &folder, const std::optional<CachedLog> &cache, const std::optional<LogState> &known)
{
    auto opened = folder.openFile(LogFileName, Missing::Allowed, 0664);
    if (auto *refused = std::get_if<Refused>(&opened))
        return *refused;
    CurrentLog log {std::move(std::get<FileHandle>(opened)), std::nullopt, std::nullopt};
    if (!log.file.isOpen())
        return log;
    struct stat status {
    };
    if (::fstat(log.file.fd(), &status) != 0)
        return Refused {Refusal::Io, errno};
    // A log over the limit is made by hand, never by a save: it is refused before a byte of it is read,
    // since it may be a sparse terabyte that costs its maker nothing.
    // A log changed by hand within the tick of the file clock in which the writer wrote it looks as the
    // cache says: the cache is taken only for a caller that knows the log as the cache does, so that
    // nobody is told that the log changed without its digest being read.
    const bool cached = cache && cacheOf(status, cache->digest) == *cache && known
        && *known == LogState {cache->device, cache->inode, cache->size, cache->digest};
    if (!cached && status.st_size > MaxLogSize)
        return Refused {Refusal::TooLarge, EFBIG};
    std::uint64_t digest = 0;
    if (cached) {
        digest = cache->digest;
        log.cache = cache;
    } else {
        const auto read = DigestOf(log.file.fd(), 0, status.st_size);
        if (const int *error = std::get_if<int>(&read))
            return Refused {Refusal::Io, *error};
        digest = std::get<std::uint64_t>(read);
        if (clockHasPassed(changeTimeOf(status)))
            log.cache = cacheOf(status, digest);
    }
    log.state
        = LogState {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size), digest};
    return log;
}

std::variant<LogAfterWrite, Refused> StateAfterWrite(int logFd, std::uint64_t digest)
{
    struct stat status {
    };
    if (::fstat(logFd, &status) != 0)
        return Refused {Refusal::Io, errno};
    return LogAfterWrite {
        LogState {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size), digest},
        cacheOf(status, digest)};
}
} // namespace LogWriter
