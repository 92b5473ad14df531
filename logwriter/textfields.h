// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The pieces of the writer's line-based texts, its requests and answers and its own state.
namespace LogWriter
{
// Sixteen lower-case hexadecimal digits.
std::string Hex16(std::uint64_t value);
// The line at the start of `text` without its LF, taken off `text`; empty when no LF is left.
std::optional<std::string_view> NextLine(std::string_view &text);
} // namespace LogWriter
