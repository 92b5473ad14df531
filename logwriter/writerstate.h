// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LogWriter
{
// The log as the writer left it, by which a later run knows the digest without reading the log: valid
// while the log's identity, size and change time are the same. A change by hand within the same tick of
// the file clock would leave all of them as they are: a log that the writer did not write itself is
// kept only once the clock has passed its change time, and a request that does not match the cache has
// the log read again.
struct CachedLog {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changeTime = 0;
    std::uint64_t digest = 0;
    bool operator==(const CachedLog &) const = default;
};

// An append under way, written and synced before the log is touched: the next run finds it and writes
// what is missing of it, so that a cut append is completed by whichever save comes next.
struct JournalNote {
    std::uint64_t id = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t offset = 0;
    // The log's digest up to `offset`, so that the completed log's digest needs no read.
    std::uint64_t digestBefore = 0;
    std::string bytes;
    bool operator==(const JournalNote &) const = default;
};

// The writer's own state, the content of the lock file.
struct WriterState {
    // The ids of the requests carried out last, newest last, so that a retry is not carried out twice.
    static constexpr std::size_t KeptIds = 32;

    std::optional<CachedLog> log;
    std::vector<std::uint64_t> doneIds;
    std::optional<JournalNote> journal;

    bool isDone(std::uint64_t id) const;
    void markDone(std::uint64_t id);
    bool operator==(const WriterState &) const = default;
};

std::string FormatState(const WriterState &state);
// An empty state for anything that is not one whole state (a write of it that was cut, a stranger's
// bytes): at worst a run then reads the log once more.
WriterState ParseState(std::string_view text);
} // namespace LogWriter
