#include "platform/endprogram.h"
#include "platform/fixedwindow.h"

#include <QApplication>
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
    QWidget main;
    MakeFixedWindow(&main, WindowKind::Main, QSize(200, 150));
    QWidget records;
    MakeFixedWindow(&records, WindowKind::Tool, QSize(100, 80));
    main.show();
    records.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&records));

    bool ranAfterEnd = false;
    bool ranOut = false;
    QObject afterEnd; // takes the queued call with it when the test ends
    QTimer::singleShot(0, &main, [&ranAfterEnd, &afterEnd] {
        EndProgram();
        QTimer::singleShot(0, &afterEnd, [&ranAfterEnd] { ranAfterEnd = true; });
    });
    QTimer watchdog; // dies with this test, so that it cannot end a later one
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [&ranOut] {
        ranOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY2(!ranOut, "the event loop did not end");
    QVERIFY(!main.isVisible());
    QVERIFY(!records.isVisible());
    QVERIFY2(!ranAfterEnd, "an event ran after the end");
}

QTEST_MAIN(TestEndProgram)
#include "tst_endprogram.moc"
