// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/systemclock.h"

#include <QDateTime>

#include <chrono>
#include <cmath>
#include <ctime>

namespace
{
// Nanoseconds since the epoch.
std::int64_t readClock()
{
#ifdef CLOCK_REALTIME_COARSE
    timespec now {};
    // A failed coarse read falls through to the standard clock below, so a reading comes back
    // either way.
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0)
        return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
#endif
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

float SystemClock::TimeOfDaySeconds()
{
    const std::int64_t reading = readClock();
    if (reading == m_lastReading)
        return m_lastSeconds;
    m_lastReading = reading;
    const std::int64_t nowMs = reading / 1'000'000;
    constexpr std::int64_t minuteMs = 60 * 1000;
    // The field starts at INT64_MIN, which no minute number equals, so the first call looks the
    // offset up. A clock set back into another minute brings a new lookup too.
    if (nowMs / minuteMs != m_offsetCheckedAt) {
        m_offsetCheckedAt = nowMs / minuteMs;
        m_utcOffsetMs = std::int64_t(QDateTime::fromMSecsSinceEpoch(nowMs).offsetFromUtc()) * 1000;
    }
    m_lastSeconds = SecondsSinceMidnight(nowMs + m_utcOffsetMs);
    return m_lastSeconds;
}

float SecondsSinceMidnight(std::int64_t localMs)
{
    constexpr std::int64_t dayMs = 24 * 60 * 60 * 1000;
    // The remainder keeps the sign of localMs: -1 gives -1, and adding a day makes it 86399999,
    // the last millisecond of the day before.
    std::int64_t sinceMidnight = localMs % dayMs;
    if (sinceMidnight < 0)
        sinceMidnight += dayMs;
    const double seconds = double(sinceMidnight) / 1000.0;
    // A float near 86400 is 1/128 s coarse: rounding to nearest would turn 86399.999 into 86400.
    float result = float(seconds);
    // For 86399.999 the nearest float is 86400, and the step down gives 86399.9921875.
    if (double(result) > seconds)
        result = std::nextafter(result, 0.0f);
    return result;
}
