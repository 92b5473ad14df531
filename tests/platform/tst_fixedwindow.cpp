#include "platform/fixedwindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

Q_DECLARE_METATYPE(WindowKind)

class TestFixedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedClientSize_data();
    void fixedClientSize();
    void programEndsWithItsLastWindow_data();
    void programEndsWithItsLastWindow();
};

void TestFixedWindow::fixedClientSize_data()
{
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QSize>("clientSize");

    QTest::newRow("main window") << WindowKind::Main << QSize(225, 271);
    QTest::newRow("tool window") << WindowKind::Tool << QSize(312, 168);
}

void TestFixedWindow::fixedClientSize()
{
    // Guards against a window the player can resize or maximise, or one sized with its frame.
    QFETCH(WindowKind, kind);
    QFETCH(QSize, clientSize);

    QWidget window;
    MakeFixedWindow(&window, kind, clientSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), clientSize);
    QCOMPARE(window.minimumSize(), clientSize);
    QCOMPARE(window.maximumSize(), clientSize);
    QCOMPARE(window.isWindow(), true);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(window.windowType(), kind == WindowKind::Tool ? Qt::Tool : Qt::Window);
}

void TestFixedWindow::programEndsWithItsLastWindow_data()
{
    QTest::addColumn<bool>("mainClosesFirst");

    QTest::newRow("main window closed first") << true;
    QTest::newRow("tool window closed first") << false;
}

void TestFixedWindow::programEndsWithItsLastWindow()
{
    // Guards against Qt's rule that a tool window keeps no program running once the main window is closed.
    QFETCH(bool, mainClosesFirst);

    QWidget main;
    MakeFixedWindow(&main, WindowKind::Main, QSize(200, 150));
    QWidget tool;
    MakeFixedWindow(&tool, WindowKind::Tool, QSize(100, 80));
    main.show();
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&tool));

    QWidget &first = mainClosesFirst ? main : tool;
    QWidget &second = mainClosesFirst ? tool : main;
    bool runningAfterFirst = false;
    bool ranOut = false;
    QTimer::singleShot(0, &first, [&first] { first.close(); });
    QTimer::singleShot(100, &second, [&] {
        runningAfterFirst = true;
        second.close();
    });
    QTimer watchdog; // dies with this test, so that it cannot end a later one
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [&ranOut] {
        ranOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY2(runningAfterFirst, "the program ended with the first window");
    QVERIFY2(!ranOut, "the program did not end with its last window");
}

QTEST_MAIN(TestFixedWindow)
#include "tst_fixedwindow.moc"
