// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/announcer.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

class TestAnnouncer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isANotificationNamedByTheLastLine();
    void drawsNothingAndTakesNoFocus();
};

void TestAnnouncer::isANotificationNamedByTheLastLine()
{
    // Guards against an announcer that a screen reader would not take for a notification, or one that
    // keeps an older line than the one just announced.
    QWidget window;
    auto *announcer = new Announcer(&window);
    announcer->announce(QStringLiteral("5000-Меньше! Попыток: 1"));
    announcer->announce(QStringLiteral("20000-Меньше! Попыток: 2"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(announcer);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("20000-Меньше! Попыток: 2"));
}

void TestAnnouncer::drawsNothingAndTakesNoFocus()
{
    // Guards against an announcer that shows with its window, has a size to cover anything with, or
    // takes a Tab stop.
    QWidget window;
    window.resize(100, 60);
    auto *button = new QPushButton(QStringLiteral("ОК"), &window);
    button->setGeometry(10, 10, 40, 25);
    auto *announcer = new Announcer(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    announcer->announce(QStringLiteral("Строка 1, столбец 2, клетка 6"));
    QVERIFY(!announcer->isVisible());
    QVERIFY(announcer->size().isEmpty());
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
