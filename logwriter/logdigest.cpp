// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/logdigest.h"

#include <array>

// CRC-64 with the reflected ECMA-182 polynomial (as xz uses it), eight bytes a step through eight tables.
// The register starts at all ones and is inverted at the end, so that the empty input gives 0 and the
// digest of the bytes before is the register to carry on from, inverted.
namespace
{
constexpr std::uint64_t Polynomial = 0xC96C5795D7870F42;

using Tables = std::array<std::array<std::uint64_t, 256>, 8>;

constexpr Tables makeTables()
{
    Tables tables {};
    for (std::uint64_t byte = 0; byte < 256; ++byte) {
        std::uint64_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? Polynomial : 0);
        tables[0][byte] = crc;
    }
    for (std::size_t table = 1; table < 8; ++table) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::uint64_t before = tables[table - 1][byte];
            tables[table][byte] = (before >> 8) ^ tables[0][before & 0xff];
        }
    }
    return tables;
}

constexpr Tables tables = makeTables();

std::uint64_t littleEndian(const unsigned char *bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

namespace LogWriter
{
std::uint64_t LogDigest(std::string_view bytes, std::uint64_t digestBefore)
{
    std::uint64_t crc = ~digestBefore;
    auto *next = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, next += 8) {
        const std::uint64_t word = crc ^ littleEndian(next);
        crc = tables[7][word & 0xff] ^ tables[6][(word >> 8) & 0xff] ^ tables[5][(word >> 16) & 0xff]
            ^ tables[4][(word >> 24) & 0xff] ^ tables[3][(word >> 32) & 0xff] ^ tables[2][(word >> 40) & 0xff]
            ^ tables[1][(word >> 48) & 0xff] ^ tables[0][word >> 56];
    }
    for (; left > 0; --left, ++next)
        crc = (crc >> 8) ^ tables[0][(crc ^ *next) & 0xff];
    return ~crc;
}
} // namespace LogWriter
