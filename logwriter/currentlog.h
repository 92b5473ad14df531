// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/filehandle.h"
#include "logwriter/protocol.h"
#include "logwriter/refused.h"
#include "logwriter/writerstate.h"

#include <optional>
#include <variant>

namespace LogWriter
{
class ScoreFolder;

inline constexpr const char *LogFileName = "rek.log";

// The log as this run finds it: its file (empty when there is none), its state, and what the cache may
// keep of it.
struct CurrentLog {
    FileHandle file;
    std::optional<LogState> state;
    std::optional<CachedLog> cache;
};

// Takes the digest from the cache while the log is as the cache says and the caller knows it so too
// (`known`), and reads the log otherwise.
std::variant<CurrentLog, Refused> OpenCurrentLog(
    const ScoreFolder &folder, const std::optional<CachedLog> &cache, const std::optional<LogState> &known);

// The log's state now that it holds bytes of the given digest, and what the cache keeps of it. Should the
// log be changed by hand within the same tick of the file clock, the cache would not tell; a request
// that does not match the cache has the log read (see OpenCurrentLog).
struct LogAfterWrite {
    LogState state;
    std::optional<CachedLog> cache;
};
std::variant<LogAfterWrite, Refused> StateAfterWrite(int logFd, std::uint64_t digest);
} // namespace LogWriter
