// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/logdigest.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LOGDIGEST_FOLDS 1
#endif

// CRC-64 with the reflected ECMA-182 polynomial (as xz uses it). The register starts at all ones and is
// inverted at the end, so that the empty input gives 0 and the digest of the bytes before is the register
// to carry on from, inverted.
//
// Two ways to the same register: eight bytes a step through eight tables, and, where the processor
// multiplies without carries, folding 64 bytes a step in four 128-bit lanes, which is several times as
// fast on a log of megabytes. Folding rests on one fact: the CRC only needs the message modulo the
// polynomial, so a lane A followed by D more bits of message may be replaced by A * (x^D mod P), which is
// again 128 bits wide. The last lane is then run through the tables like any 16 bytes.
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

// The register after `length` bytes at `next`, from `crc` (neither inverted).
std::uint64_t byTables(std::uint64_t crc, const unsigned char *next, std::size_t length)
{
    for (; length >= 8; length -= 8, next += 8) {
        const std::uint64_t word = crc ^ littleEndian(next);
        crc = tables[7][word & 0xff] ^ tables[6][(word >> 8) & 0xff] ^ tables[5][(word >> 16) & 0xff]
            ^ tables[4][(word >> 24) & 0xff] ^ tables[3][(word >> 32) & 0xff] ^ tables[2][(word >> 40) & 0xff]
            ^ tables[1][(word >> 48) & 0xff] ^ tables[0][word >> 56];
    }
    for (; length > 0; --length, ++next)
        crc = (crc >> 8) ^ tables[0][(crc ^ *next) & 0xff];
    return crc;
}

#ifdef LOGDIGEST_FOLDS
// x^n mod P, bit-reflected as the register is: bit i stands for x^(63 - i).
constexpr std::uint64_t reflectedPowerOfX(int n)
{
    std::uint64_t normal = 0;
    for (int bit = 0; bit < 64; ++bit)
        normal |= ((Polynomial >> bit) & 1) << (63 - bit);
    std::uint64_t power = 1;
    for (int i = 0; i < n; ++i)
        power = (power << 1) ^ ((power >> 63) ? normal : 0);
    std::uint64_t reflected = 0;
    for (int bit = 0; bit < 64; ++bit)
        reflected |= ((power >> bit) & 1) << (63 - bit);
    return reflected;
}

// A lane holds bits of message as x^127 (bit 0) down to x^0: its low half is the part of higher degree.
// A carry-less product of two reflected halves comes out one degree high, so the factor that moves a lane
// on by D bits is x^(D + 63) for its low half and x^(D - 1) for its high half.
struct Factors {
    std::uint64_t low;
    std::uint64_t high;
};

constexpr Factors factorsFor(int distance)
{
    return {reflectedPowerOfX(distance + 63), reflectedPowerOfX(distance - 1)};
}

constexpr Factors by128 = factorsFor(128);
constexpr Factors by512 = factorsFor(512);

// Below this many bytes the lanes do not pay for themselves.
constexpr std::size_t FoldFrom = 256;

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i factors, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, factors, 0x00), _mm_clmulepi64_si128(lane, factors, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i load(const unsigned char *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// The register after the bytes, for at least FoldFrom of them.
__attribute__((target("pclmul,sse4.1"))) std::uint64_t byFolding(
    std::uint64_t crc, const unsigned char *next, std::size_t length)
{
    __m128i lanes[4] = {load(next), load(next + 16), load(next + 32), load(next + 48)};
    lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi64_si128(static_cast<long long>(crc)));
    next += 64;
    length -= 64;
    const __m128i far = _mm_set_epi64x(static_cast<long long>(by512.high), static_cast<long long>(by512.low));
    for (; length >= 64; length -= 64, next += 64) {
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = fold(lanes[lane], far, load(next + 16 * lane));
    }
    const __m128i near = _mm_set_epi64x(static_cast<long long>(by128.high), static_cast<long long>(by128.low));
    __m128i lane = fold(fold(fold(lanes[0], near, lanes[1]), near, lanes[2]), near, lanes[3]);
    for (; length >= 16; length -= 16, next += 16)
        lane = fold(lane, near, load(next));
    unsigned char last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(last), lane);
    return byTables(byTables(0, last, sizeof last), next, length);
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif
} // namespace

namespace LogWriter
{
std::uint64_t LogDigest(std::string_view bytes, std::uint64_t digestBefore)
{
    const auto *next = reinterpret_cast<const unsigned char *>(bytes.data());
#ifdef LOGDIGEST_FOLDS
    if (bytes.size() >= FoldFrom && canFold())
        return ~byFolding(~digestBefore, next, bytes.size());
#endif
    return ~byTables(~digestBefore, next, bytes.size());
}
} // namespace LogWriter
