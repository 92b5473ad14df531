// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/randomsource.h"

#include <cstdint>

// SplitMix64 (Steele, Lea and Flood, 2014): a 64-bit counter passed through a strong mixing function.
// The counter starts from the system's entropy, so that two programs started in the same instant, which
// read the same time of day, still draw apart. A new seed is mixed into the counter rather than replacing
// it. The seed given last, given again, leaves the counter as it is, so the sequence simply goes on: the
// grid game re-seeds from an often unchanged clock before every try, and such a try then costs no mixing.
class SplitMixGenerator : public RandomSource
{
public:
    // Starts from 64 bits of the system's entropy, read once: one generator serves a whole program.
    SplitMixGenerator();
    // Starts from the given counter, so that a test can repeat a sequence.
    explicit SplitMixGenerator(std::uint64_t start);

    void Reseed(double seed) override;
    float NextFraction() override;

private:
    std::uint64_t m_state;
    std::uint64_t m_lastSeed = 0;
    bool m_seeded = false;
};
