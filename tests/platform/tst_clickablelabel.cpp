// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/clickablelabel.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

// Presses a mouse button inside a shown label, releases it at the row's point and counts the
// clicked signals. The rows vary the button and the release point, and just the left button
// released inside is expected to give a signal.
class TestClickableLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsAClick_data();
    void reportsAClick();
};

void TestClickableLabel::reportsAClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("box"); // a modal box of another window is open
    QTest::addColumn<int>("clicks");

    QTest::newRow("left button, released inside") << Qt::LeftButton << QPoint(10, 5) << false << 1;
    QTest::newRow("right button") << Qt::RightButton << QPoint(10, 5) << false << 0;
    QTest::newRow("middle button") << Qt::MiddleButton << QPoint(10, 5) << false << 0;
    QTest::newRow("left button, released outside") << Qt::LeftButton << QPoint(200, 5) << false << 0;
    QTest::newRow("left button, released above") << Qt::LeftButton << QPoint(10, -3) << false << 0;
    QTest::newRow("a box of another window open") << Qt::LeftButton << QPoint(10, 5) << true << 0;
}

void TestClickableLabel::reportsAClick()
{
    // Guards against a label that reports a press alone, another button, a press dragged off it, or a
    // click that reaches it while a modal box of another window is open.
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, box);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(300, 100);
    auto *label = new ClickableLabel(&window);
    label->setText(QStringLiteral("Попыток"));
    label->setGeometry(20, 20, 60, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    if (box) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    QSignalSpy spy(label, &ClickableLabel::clicked);

    QTest::mousePress(label, button, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(label, button, Qt::NoModifier, releaseAt);
    QCOMPARE(spy.count(), clicks);
}

QTEST_MAIN(TestClickableLabel)
#include "tst_clickablelabel.moc"
