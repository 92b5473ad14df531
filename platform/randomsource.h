// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// The games' pseudo-random generator; replaced by a scripted source in tests.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // Mixes the seed into the generator's state. Re-seeding with the value given last must not
    // restart the sequence: the grid game re-seeds from an often unchanged clock before every try.
    virtual void Reseed(double seed) = 0;

    // The next fraction r, 0 <= r < 1, spread evenly.
    virtual float NextFraction() = 0;
};
