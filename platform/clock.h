// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// The time of day as the games' random draws read it; replaced by a fixed clock in tests.
class Clock
{
public:
    virtual ~Clock() = default;

    // Seconds since local midnight, with fraction.
    virtual float TimeOfDaySeconds() = 0;
};
