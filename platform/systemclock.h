#pragma once

#include "clock.h"

#include <cstdint>

// The real clock. The offset from UTC to local time is looked up again only once a minute, so that
// a draw that reads the clock hundreds of times stays cheap.
class SystemClock : public Clock
{
public:
    float TimeOfDaySeconds() override;

private:
    std::int64_t m_offsetCheckedAt = INT64_MIN;
    std::int64_t m_utcOffsetMs = 0;
};

// The seconds since midnight of a local time given in milliseconds since the epoch, rounded down to a
// float so that the last moments of a day stay below 86400.
float SecondsSinceMidnight(std::int64_t localMs);
