// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/endprogram.h"
#include "tests/support/mainandtoolwindow.h"
#include "tests/support/programwindows.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

class TestEndProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsTheEventLoopWithEveryWindowClosed();
};

void TestEndProgram::endsTheEventLoopWithEveryWindowClosed()
{
    // Guards against an end that leaves the records window running, gives another status or runs one more event.
    MainAndToolWindow windows;
    QWidget &main = windows.main;
    QWidget &records = windows.tool;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&records));

    bool ranAfterEnd = false;
    QObject afterEnd; // takes the queued call with it when the test ends
    QTimer::singleShot(0, &main, [&ranAfterEnd, &afterEnd] {
        EndProgram();
        QTimer::singleShot(0, &afterEnd, [&ranAfterEnd] { ranAfterEnd = true; });
    });
    const std::optional<int> code = RunEventLoop();
    QVERIFY2(code, "the event loop did not end");
    QCOMPARE(*code, 0);
    QVERIFY(!main.isVisible());
    QVERIFY(!records.isVisible());
    QVERIFY2(!ranAfterEnd, "an event ran after the end");
}

QTEST_MAIN(TestEndProgram)
#include "tst_endprogram.moc"
