// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

// A clock that stands still at a time of the test's choosing and counts how often it is read.
class FixedClock : public Clock
{
public:
    explicit FixedClock(float seconds = 0) : seconds(seconds) { }

    float TimeOfDaySeconds() override
    {
        ++reads;
        return seconds;
    }

    float seconds;
    int reads = 0;
};
