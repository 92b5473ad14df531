// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/growthwin.h"

#include "platform/cp1251.h"
#include "records/recordline.h"

#include <QByteArray>
#include <QTest>

using namespace Qt::StringLiterals;

// Ties short scripts of steps to the exact log bytes they should leave. A test takes its rows from
// AddGrowthRows and hands each script to PlayGrowthScript, which turns the digits into wins
// through GrowthWinOf and leaves the work to the two callbacks. The expected bytes are spelled out
// apart from line(), so that a mistake in RecordLine cannot hide in both.
QString GrowthWin::line() const
{
    return RecordLine(name, attempts, u" Квадрат: "_s, square);
}

GrowthWin GrowthWinOf(int n)
{
    switch (n) {
    case 1:
        return {u"Аня"_s, u"4"_s, 17};
    case 2:
        return {u"Борис"_s, u"11"_s, 3};
    // Any number other than 1 and 2 gives the third win.
    default:
        return {u"Вера"_s, u"23"_s, 30};
    }
}

void AddGrowthRows()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("expected");

    // The record lines spelled out, without their leading CR LF.
    const QByteArray crlf("\r\n");
    const QByteArray r1 = Cp1251::Encode(u" Имя: Аня Попыток: 4 Квадрат: 17");
    const QByteArray r2 = Cp1251::Encode(u" Имя: Борис Попыток: 11 Квадрат: 3");
    const QByteArray r3 = Cp1251::Encode(u" Имя: Вера Попыток: 23 Квадрат: 30");
    QTest::newRow("one window, win 1") << u"L1"_s << crlf + r1 + crlf;
    QTest::newRow("one window, win 2") << u"L12"_s << crlf + r1 + crlf + r2 + crlf;
    QTest::newRow("one window, win 3") << u"L123"_s << crlf + r1 + crlf + r2 + crlf + r3 + crlf;
    // The first window leaves a CR LF after r1 and the second puts one before r2, so an empty line
    // parts them; in "L12" a single CR LF does.
    QTest::newRow("window anew, win 2") << u"L1L2"_s << crlf + r1 + crlf + crlf + r2 + crlf;
    QTest::newRow("window anew, win 3") << u"L1L2L3"_s << crlf + r1 + crlf + crlf + r2 + crlf + crlf + r3 + crlf;
    QTest::newRow("mixed: anew after two in one window")
        << u"L12L3"_s << crlf + r1 + crlf + r2 + crlf + crlf + r3 + crlf;
    // The same bytes as "L1L2", with r3 following r2 directly.
    QTest::newRow("mixed: two in a window made anew") << u"L1L23"_s << crlf + r1 + crlf + crlf + r2 + crlf + r3 + crlf;
    QTest::newRow("a window made without a record changes nothing")
        << u"L1LL2"_s << crlf + r1 + crlf + crlf + r2 + crlf;
}

void PlayGrowthScript(
    QStringView script, const std::function<void()> &anew, const std::function<void(const GrowthWin &)> &win)
{
    for (const QChar step : script) {
        // Any step but "L" counts as a digit; a stray letter has the digit value -1 and would play
        // the third win.
        if (step == u'L')
            anew();
        else
            win(GrowthWinOf(step.digitValue()));
    }
}
