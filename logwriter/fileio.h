// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>

// Whole reads and writes at an offset, retried over short counts and interruptions. Each gives the errno
// of a failure, or else what it read (nothing for a write).
namespace LogWriter
{
std::optional<int> WriteAt(int fd, std::string_view bytes, off_t offset);
// `length` bytes of `from` from `fromOffset` to `to` at `toOffset`, in the kernel where it can.
std::optional<int> CopyRange(int from, off_t fromOffset, off_t length, int to, off_t toOffset);
// Exactly `length` bytes, or the errno (EIO when the file ends before).
std::variant<std::string, int> ReadAt(int fd, off_t offset, std::size_t length);
// The digest of `length` bytes of the file from `from`, carried on from the digest of the bytes before.
std::variant<std::uint64_t, int> DigestOf(int fd, off_t from, off_t length, std::uint64_t digestBefore = 0);
// All of `bytes` to a pipe or a terminal.
std::optional<int> WriteStream(int fd, std::string_view bytes);
} // namespace LogWriter
