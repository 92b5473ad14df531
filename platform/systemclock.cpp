#include "systemclock.h"

#include <QDateTime>

#include <chrono>
#include <cmath>

float SystemClock::TimeOfDaySeconds()
{
    using namespace std::chrono;
    const std::int64_t nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr std::int64_t minuteMs = 60 * 1000;
    if (nowMs / minuteMs != m_offsetCheckedAt) {
        m_offsetCheckedAt = nowMs / minuteMs;
        m_utcOffsetMs = std::int64_t(QDateTime::fromMSecsSinceEpoch(nowMs).offsetFromUtc()) * 1000;
    }
    return SecondsSinceMidnight(nowMs + m_utcOffsetMs);
}

float SecondsSinceMidnight(std::int64_t localMs)
{
    constexpr std::int64_t dayMs = 24 * 60 * 60 * 1000;
    std::int64_t sinceMidnight = localMs % dayMs;
    if (sinceMidnight < 0)
        sinceMidnight += dayMs;
    const double seconds = double(sinceMidnight) / 1000.0;
    // A float near 86400 is 1/128 s coarse: rounding to nearest would turn 86399.999 into 86400.
    float result = float(seconds);
    if (double(result) > seconds)
        result = std::nextafter(result, 0.0f);
    return result;
}
