// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logdigest.h"

#include <bit>
#include <cstring>

namespace
{
// Odd constants with well-mixed bits: each multiplication spreads every input bit over the word.
constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 Prime3 = 0x165667B19E3779F9ULL;

quint64 word(const char *at)
{
    quint64 value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

quint64 round(quint64 lane, quint64 input)
{
    return std::rotl(lane + input * Prime2, 31) * Prime1;
}

quint64 mix(quint64 value)
{
    value ^= value >> 33;
    value *= Prime2;
    value ^= value >> 29;
    value *= Prime3;
    value ^= value >> 32;
    return value;
}
} // namespace

quint64 LogDigest(QByteArrayView bytes, quint64 seed)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    // Four lanes side by side, 32 bytes a step, so that the multiplications do not wait for each other.
    quint64 lanes[4] = {seed + Prime1 + Prime2, seed + Prime2, seed, seed - Prime1};
    for (; end - at >= 32; at += 32) {
        for (int i = 0; i < 4; ++i)
            lanes[i] = round(lanes[i], word(at + 8 * i));
    }
    quint64 digest
        = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
    digest = round(digest, quint64(bytes.size()));
    for (; end - at >= 8; at += 8)
        digest = round(digest, word(at));
    for (; at != end; ++at)
        digest = round(digest, quint64(quint8(*at)) + 1);
    return mix(digest);
}
