// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/splitmixgenerator.h"

#include <QRandomGenerator>

#include <bit>

namespace
{
constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ULL;

constexpr std::uint64_t mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

SplitMixGenerator::SplitMixGenerator() : m_state(QRandomGenerator::system()->generate64()) { }

SplitMixGenerator::SplitMixGenerator(std::uint64_t start) : m_state(start) { }

void SplitMixGenerator::Reseed(double seed)
{
    const auto bits = std::bit_cast<std::uint64_t>(seed);
    if (m_seeded && bits == m_lastSeed)
        return;
    m_seeded = true;
    m_lastSeed = bits;
    m_state = mix(m_state ^ mix(bits));
}

float SplitMixGenerator::NextFraction()
{
    m_state += golden;
    // The top 24 bits make every float of the form k / 2^24 equally likely, and 1 is never reached.
    return float(mix(m_state) >> 40) * (1.0f / 16777216.0f);
}
