// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

// A digest of the log's bytes that tells whether a file still holds what a game knew: 64 bits, streamed,
// so that the digest of a log after an append is taken from the digest before it and the appended bytes
// alone: LogDigest(b, LogDigest(a)) == LogDigest(a + b). Not a cryptographic hash, nor need it be: the
// writer compares it only to catch a game that has not seen another's save, and whoever could forge a
// collision may send any request anyway.
namespace LogWriter
{
inline constexpr std::uint64_t EmptyDigest = 0;
std::uint64_t LogDigest(std::string_view bytes, std::uint64_t digestBefore = EmptyDigest);
} // namespace LogWriter
