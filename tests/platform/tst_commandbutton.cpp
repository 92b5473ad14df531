// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/commandbutton.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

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

QTEST_MAIN(TestCommandButton)
#include "tst_commandbutton.moc"
