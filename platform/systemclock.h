// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>

// The real clock, read hundreds of times by every draw of the grid game, so kept cheap: it reads the
// system's coarse clock, which costs a few nanoseconds where the precise one costs tens and moves in steps
// of a few milliseconds, about as fine as the float it fills (1/128 s in the evening). A reading that has
// not moved gives the seconds worked out last time, and the offset from UTC to local time is looked up
// again only once a minute.
class SystemClock : public Clock
{
public:
    float TimeOfDaySeconds() override;

private:
    std::int64_t m_offsetCheckedAt = INT64_MIN;
    std::int64_t m_utcOffsetMs = 0;
    std::int64_t m_lastReading = INT64_MIN;
    float m_lastSeconds = 0;
};

// The seconds since midnight of a local time given in milliseconds since the epoch, rounded down to a
// float so that the last moments of a day stay below 86400.
float SecondsSinceMidnight(std::int64_t localMs);
