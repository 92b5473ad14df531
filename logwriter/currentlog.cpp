// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/currentlog.h"

#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>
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

enum class Wait { ForTheTick, No };

// Whether the coarse clock, the one that file times are taken from, has passed `changeTime`, waiting
// up to about ten milliseconds (a few of its ticks) for it.
bool clockHasPassed(std::int64_t changeTime, Wait wait)
{
    for (int tries = 0;; ++tries) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec > changeTime)
            return true;
        if (wait == Wait::No || tries == 20)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}
} // namespace

std::variant<CurrentLog, Refused> OpenCurrentLog(const ScoreFolder &folder, const std::optional<CachedLog> &cache)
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
    const bool cached = cache && cacheOf(status, cache->digest) == *cache;
    if (!cached && status.st_size > MaxLogSize)
        return Refused {Refusal::TooLarge, EFBIG};
    std::uint64_t digest = 0;
    if (cached) {
        digest = cache->digest;
        log.cache = cache;
    } else {
        const auto read = DigestOf(log.file.fd(), status.st_size);
        if (const int *error = std::get_if<int>(&read))
            return Refused {Refusal::Io, *error};
        digest = std::get<std::uint64_t>(read);
        if (clockHasPassed(changeTimeOf(status), Wait::No))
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
    LogAfterWrite after {
        LogState {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size), digest},
        std::nullopt};
    if (clockHasPassed(changeTimeOf(status), Wait::ForTheTick))
        after.cache = cacheOf(status, digest);
    return after;
}
} // namespace LogWriter
