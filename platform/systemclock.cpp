#include "systemclock.h"

#include <QDateTime>

#include <chrono>

float SystemClock::TimeOfDaySeconds()
{
    using namespace std::chrono;
    const std::int64_t nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr std::int64_t minuteMs = 60 * 1000;
    if (nowMs / minuteMs != m_offsetCheckedAt) {
        m_offsetCheckedAt = nowMs / minuteMs;
        m_utcOffsetMs = std::int64_t(QDateTime::fromMSecsSinceEpoch(nowMs).offsetFromUtc()) * 1000;
    }
    constexpr std::int64_t dayMs = 24 * 60 * minuteMs;
    std::int64_t sinceMidnight = (nowMs + m_utcOffsetMs) % dayMs;
    if (sinceMidnight < 0)
        sinceMidnight += dayMs;
    return float(double(sinceMidnight) / 1000.0);
}
