// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one request that a game hands the log's writer on its standard input, and the one answer that the
// writer prints on its standard output. Plain C++: the writer links no toolkit.
//
// A request, a few text lines and then the bytes (every number decimal, the digest 16 lower-case hex
// digits, each line ending in one LF, nothing after the bytes):
//
//   rek-writer 1
//   id 0123456789abcdef
//   known 2049 131075 10240 89ab01cd23ef4567      (or "known none": the game saw no log)
//   append 57                                      (or "whole 57")
//   <57 bytes>
//
// - `id`: chosen at random by the game for one record's save; a request with the id of one that the
//   writer carried out already (a retry after the game got no answer) is answered "written" again and
//   changes nothing.
// - `known`: the log as the game last read or wrote it: device, inode, size, digest (LogDigest).
// - `append`: the bytes go at the end of the log; `whole`: the bytes are the log's whole new content.
//
// An answer, one outcome line and then any number of copy lines:
//
//   written 2049 131075 10297 0123456789abcdef     the log as it is now, holding the request's bytes
//   changed 2049 131075 10400 fedcba9876543210     the log is not what `known` says: nothing written;
//                                                  (or "changed none": there is no log)
//   refused badrequest 0                           nothing written: the reason and the system's errno
//   folder /var/games/tessmir-vorlek               the score folder, as the messages name it
//   copy replaced rek-20270103-101500-1.log        a file that the writer made in the score folder
//
// Every answer names the folder. Copy kinds: `replaced`, the log that a whole write replaced;
// `trimmed`, the oldest lines that a save moved out of the log to keep it within the size limit.
namespace LogWriter
{
inline constexpr std::string_view Magic = "rek-writer 1";
// The most bytes the log may hold; a request's bytes are never more.
inline constexpr std::int64_t MaxLogSize = std::int64_t(64) * 1024 * 1024;
// The program's name, beside the games.
inline constexpr std::string_view ProgramName = "rek-writer";

struct LogState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::uint64_t digest = 0;
    bool operator==(const LogState &) const = default;
};

enum class Operation { Append, Whole };

struct Request {
    std::uint64_t id = 0;
    // Empty: the game saw no log.
    std::optional<LogState> known;
    Operation operation = Operation::Append;
    // Not owned, in pieces that follow one another: the bytes stay where the caller keeps them, so that
    // a log of 64 MiB is not copied to be sent.
    std::vector<std::string_view> bytes;
    std::size_t size() const;
};

// A request's lines before its bytes, as read: how many bytes they announce, and how long the lines are.
struct RequestHeader {
    std::uint64_t id = 0;
    std::optional<LogState> known;
    Operation operation = Operation::Append;
    std::uint64_t length = 0;
    std::size_t size = 0;
};

enum class Outcome { Written, Changed, Refused };

enum class Refusal {
    BadRequest, // the request did not parse
    NotPlainFile, // the log, or a file of the writer's in the folder, is not a plain file
    TooLarge, // the request alone is over MaxLogSize
    Lock, // the folder's lock could not be taken in time
    Folder, // the score folder could not be opened
    Owner, // a file of the folder is not its owner's (set-group-id only)
    Io, // a read or write failed: `error` says why
};

enum class CopyKind { Replaced, Trimmed };

struct Copy {
    CopyKind kind = CopyKind::Replaced;
    std::string name;
};

struct Answer {
    Outcome outcome = Outcome::Refused;
    // Written: the log now; Changed: the log as it is (empty when there is none).
    std::optional<LogState> log;
    Refusal refusal = Refusal::Io;
    int error = 0;
    std::string folder;
    std::vector<Copy> copies;
};

// The request's lines before its bytes; the request is these and then the bytes.
std::string FormatRequestHeader(const Request &request);
std::string FormatRequest(const Request &request);
// Empty for anything that is not exactly one request. The bytes are a part of `text`.
std::optional<Request> ParseRequest(std::string_view text);
// The header at the start of `text`, whatever follows it; empty when the lines do not parse. A length
// over MaxLogSize parses: it is for the caller to refuse.
std::optional<RequestHeader> ParseRequestHeader(std::string_view text);

std::string FormatAnswer(const Answer &answer);
std::optional<Answer> ParseAnswer(std::string_view text);
} // namespace LogWriter
