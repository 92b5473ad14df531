// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/commandbutton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace
{
// Records the keys that reach the window behind the button.
class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};
} // namespace

class TestCommandButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void heldEnterPressesOnce();
    void accessiblePressAndModalBoxes_data();
    void accessiblePressAndModalBoxes();
};

void TestCommandButton::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Space") << Qt::Key_Space << none << true << 1;
    QTest::newRow("Return") << Qt::Key_Return << none << true << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 1;
    QTest::newRow("Ctrl+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 0;
    QTest::newRow("Alt+keypad Enter") << Qt::Key_Enter << (Qt::AltModifier | Qt::KeypadModifier) << true << 0;
    QTest::newRow("a letter") << Qt::Key_A << none << true << 0;
    QTest::newRow("Return on a disabled button") << Qt::Key_Return << none << false << 0;
}

void TestCommandButton::keys()
{
    // Guards against a focused button that Return or keypad Enter does not press, one that a key with a
    // modifier presses, or a disabled one that is pressed anyway.
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    KeyWindow window;
    QPushButton *button
        = MakeCommandButton(&window, QStringLiteral("Command1"), QStringLiteral("ОК"), {10, 10, 33, 25});
    button->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(button, key, modifiers);
    QCOMPARE(clicked.size(), clicks);
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
}

void TestCommandButton::heldEnterPressesOnce()
{
    // Guards against a Return held down that repeats the press, or one that also reaches the window.
    KeyWindow window;
    QPushButton *button
        = MakeCommandButton(&window, QStringLiteral("Command1"), QStringLiteral("ОК"), {10, 10, 33, 25});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::sendKeyEvent(QTest::Press, button, Qt::Key_Return, QString(), Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(button, &repeat);
    }
    QTest::sendKeyEvent(QTest::Release, button, Qt::Key_Return, QString(), Qt::NoModifier);
    QCOMPARE(clicked.size(), 1);
    QVERIFY(window.keys.isEmpty());
}

void TestCommandButton::accessiblePressAndModalBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("clicks");

    QTest::newRow("no box") << u"none"_s << 1;
    QTest::newRow("a box of another window open") << u"open"_s << 0;
    QTest::newRow("the button in the modal box itself") << u"own"_s << 1;
    QTest::newRow("the box closed between the press and the click") << u"closed after the press"_s << 0;
    QTest::newRow("a box opened between the press and the click") << u"opened after the press"_s << 0;
}

void TestCommandButton::accessiblePressAndModalBoxes()
{
    // Guards against a screen reader's or a switch's press that acts in a window that a modal box of
    // another window holds, as Qt lets it: at the press, at the delayed click, or across the two; and
    // against a guard that also holds the box's own buttons.
    QFETCH(QString, box);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(100, 50);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(100, 50);
    QPushButton *button = MakeCommandButton(
        box == u"own"_s ? static_cast<QWidget *>(&dialog) : &window, u"Command1"_s, u"ОК"_s, {10, 10, 33, 25});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (box == u"open"_s || box == u"own"_s || box == u"closed after the press"_s) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    QSignalSpy clicked(button, &QPushButton::clicked);

    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QVERIFY(button->isDown());
    if (box == u"closed after the press"_s)
        dialog.hide();
    if (box == u"opened after the press"_s)
        dialog.show();
    QTRY_VERIFY(!button->isDown());
    QCOMPARE(clicked.size(), clicks);
}

QTEST_MAIN(TestCommandButton)
#include "tst_commandbutton.moc"
