// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/fixedwindow.h"
#include "tests/support/mainandtoolwindow.h"
#include "tests/support/programwindows.h"

#include <QTest>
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
    // Guards against a window the player can resize or maximise, one sized with its frame, one without its
    // caption or close box, a minimize box, or one that stays over every other program's.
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
    // The offscreen platform has no window manager to show what the window asks for, so what it is
    // handed stands for it here; the end-to-end tests read the window manager's own hints.
    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(window.windowType(), kind == WindowKind::Tool ? Qt::Tool : Qt::Window);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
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

    MainAndToolWindow windows;
    QVERIFY(QTest::qWaitForWindowExposed(&windows.main));
    QVERIFY(QTest::qWaitForWindowExposed(&windows.tool));

    QWidget &first = mainClosesFirst ? windows.main : windows.tool;
    QWidget &second = mainClosesFirst ? windows.tool : windows.main;
    const ClosedInTurn seen = CloseInTurn(first, second);
    QVERIFY2(seen.ranOnAfterFirst, "the program ended with the first window");
    QVERIFY2(seen.endedWithSecond, "the program did not end with its last window");
}

QTEST_MAIN(TestFixedWindow)
#include "tst_fixedwindow.moc"
