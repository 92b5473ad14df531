#pragma once

#include "randomsource.h"

#include <cstdint>

// SplitMix64 (Steele, Lea and Flood, 2014): a 64-bit counter passed through a strong mixing function.
// A seed is mixed into the counter rather than replacing it, so the same seed twice moves on.
class SplitMixGenerator : public RandomSource
{
public:
    SplitMixGenerator();

    void Reseed(double seed) override;
    float NextFraction() override;

private:
    std::uint64_t m_state;
};
