// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/systemclock.h"

#include <QTest>
#include <QTime>

#include <cmath>
#include <cstdint>
#include <ctime>

class TestSystemClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void agreesWithTheLocalTimeOfDay_data();
    void agreesWithTheLocalTimeOfDay();
    void secondsSinceMidnight_data();
    void secondsSinceMidnight();

private:
    QByteArray m_timeZone;
    bool m_hadTimeZone = false;
};

void TestSystemClock::initTestCase()
{
    m_hadTimeZone = qEnvironmentVariableIsSet("TZ");
    m_timeZone = qgetenv("TZ");
}

void TestSystemClock::cleanupTestCase()
{
    if (m_hadTimeZone)
        qputenv("TZ", m_timeZone);
    else
        qunsetenv("TZ");
    tzset();
}

void TestSystemClock::agreesWithTheLocalTimeOfDay_data()
{
    QTest::addColumn<QByteArray>("timeZone");

    // POSIX zone strings need no zone database; the offsets are not whole hours on purpose.
    QTest::newRow("this machine's zone") << QByteArray();
    QTest::newRow("UTC") << QByteArray("UTC0");
    QTest::newRow("5:30 east of UTC") << QByteArray("IST-5:30");
    QTest::newRow("3:30 west of UTC") << QByteArray("NST+3:30");
    QTest::newRow("13:45 east of UTC") << QByteArray("CHAST-13:45");
}

void TestSystemClock::agreesWithTheLocalTimeOfDay()
{
    // Guards against UTC instead of local time, an offset applied the wrong way, or seconds out of range.
    QFETCH(QByteArray, timeZone);
    if (timeZone.isEmpty()) {
        if (m_hadTimeZone)
            qputenv("TZ", m_timeZone);
        else
            qunsetenv("TZ");
    } else {
        qputenv("TZ", timeZone);
    }
    tzset();

    SystemClock clock;
    const float seconds = clock.TimeOfDaySeconds();
    const double expected = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    QVERIFY2(seconds >= 0.0f && seconds < 86400.0f, qPrintable(QString::number(double(seconds))));
    // Midnight may pass between the two readings: compare around the day.
    double difference = std::fabs(double(seconds) - expected);
    difference = std::min(difference, 86400.0 - difference);
    QVERIFY2(
        difference < 1.0, qPrintable(QStringLiteral("clock %1, local time %2").arg(double(seconds)).arg(expected)));
}

void TestSystemClock::secondsSinceMidnight_data()
{
    QTest::addColumn<qint64>("localMs");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");

    constexpr qint64 dayMs = 86'400'000;
    QTest::newRow("the epoch") << qint64(0) << 0.0 << 0.0;
    QTest::newRow("midnight of a later day") << 20'000 * dayMs << 0.0 << 0.0;
    QTest::newRow("noon and a half second") << 20'000 * dayMs + 43'200'500 << 43200.5 << 43200.5;
    QTest::newRow("the last millisecond of a day") << 20'000 * dayMs - 1 << 86399.99 << 86399.999;
    QTest::newRow("4 ms before midnight") << 20'000 * dayMs - 4 << 86399.99 << 86399.996;
    QTest::newRow("the last millisecond before the epoch") << qint64(-1) << 86399.99 << 86399.999;
    QTest::newRow("a day before the epoch") << -dayMs << 0.0 << 0.0;
}

void TestSystemClock::secondsSinceMidnight()
{
    // Guards against 86400 in a day's last moments (float rounding) and a wrong day boundary before the epoch.
    QFETCH(qint64, localMs);
    QFETCH(double, lowest);
    QFETCH(double, highest);

    const float seconds = SecondsSinceMidnight(localMs);
    QVERIFY2(seconds < 86400.0f, qPrintable(QString::number(double(seconds), 'f', 6)));
    QVERIFY2(
        double(seconds) >= lowest && double(seconds) <= highest, qPrintable(QString::number(double(seconds), 'f', 6)));
}

QTEST_GUILESS_MAIN(TestSystemClock)
#include "tst_systemclock.moc"
