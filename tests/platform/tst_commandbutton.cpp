// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/commandbutton.h"
#include "platform/focusringstyle.h"
#include "tests/support/contrast.h"
#include "tests/support/darkpalette.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <optional>
#include <utility>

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
// A window with a command button, drawn in the style given with the ring of the keyboard's focus on the
// button, and without it.
struct Drawn {
    QImage withRing;
    QImage without;
};

Drawn DrawButton(QStyle *style)
{
    QApplication::setStyle(style);
    QWidget window;
    window.resize(120, 60);
    QPushButton *button = MakeCommandButton(&window, u"Command8"_s, u"Рекорды"_s, {20, 15, 73, 25});
    // Takes the focus from the button, showing nothing.
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(100, 40, 17, 17);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    other->setFocus();
    Drawn drawn;
    drawn.without = window.grab().toImage();
    button->setFocus();
    drawn.withRing = window.grab().toImage();
    return drawn;
}

// The ring's colour where it crosses a line of pixels that starts outside the button, with the pixel
// before it and the first one after it that the ring left as it was.
struct Crossing {
    QColor outside;
    QColor ring;
    QColor inside;
};

Crossing CrossRing(const Drawn &drawn, QPoint from, QPoint step)
{
    QPoint at = from;
    while (drawn.withRing.pixel(at) == drawn.without.pixel(at))
        at += step;
    Crossing crossing {drawn.withRing.pixelColor(at - step), drawn.withRing.pixelColor(at), QColor()};
    while (drawn.withRing.pixel(at) != drawn.without.pixel(at))
        at += step;
    crossing.inside = drawn.withRing.pixelColor(at);
    return crossing;
}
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
    void focusRingStandsOut_data();
    void focusRingStandsOut();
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

void TestCommandButton::focusRingStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("highlight"); // the palette's selection colour; invalid: the style's own

    QTest::newRow("light palette") << false << QColor();
    QTest::newRow("dark palette") << true << QColor();
    QTest::newRow("dark palette, a dark theme's blue") << true << QColor(0x35, 0x84, 0xe4);
    QTest::newRow("dark palette, a deep blue") << true << QColor(0x15, 0x53, 0x9e);
}

void TestCommandButton::focusRingStandsOut()
{
    // Guards against a focus ring that hardly stands out from the window or the button under a dark
    // theme, and against a style that changes any pixel of the light palette's buttons, the ring's too.
    QFETCH(bool, dark);
    QFETCH(QColor, highlight);

    std::optional<DarkPalette> darkPalette;
    if (dark)
        darkPalette.emplace();
    const QPalette saved = QApplication::palette();
    if (highlight.isValid()) {
        QPalette palette = saved;
        palette.setColor(QPalette::Highlight, highlight);
        QApplication::setPalette(palette);
    }
    const Drawn plain = DrawButton(QStyleFactory::create(u"Fusion"_s));
    const Drawn ours = DrawButton(new FocusRingStyle(u"Fusion"_s));
    QApplication::setPalette(saved);
    QVERIFY(!plain.withRing.isNull() && !ours.withRing.isNull());

    QCOMPARE(ours.without, plain.without);
    if (!dark)
        QCOMPARE(ours.withRing, plain.withRing);
    // Across the left edge halfway down, and across the top edge halfway along.
    for (const auto &[from, step] :
        {std::pair {QPoint(10, 27), QPoint(1, 0)}, std::pair {QPoint(56, 5), QPoint(0, 1)}}) {
        const Crossing style = CrossRing(plain, from, step);
        const Crossing ring = CrossRing(ours, from, step);
        const double outside = ContrastRatio(ring.ring, ring.outside);
        const double inside = ContrastRatio(ring.ring, ring.inside);
        qInfo("%s edge: the style's ring %s, %.2f:1 to the window %s, %.2f:1 to the button %s; ours %s, %.2f:1 to "
              "the window, %.2f:1 to the button %s",
            step.x() ? "left" : "top", qPrintable(style.ring.name()), ContrastRatio(style.ring, style.outside),
            qPrintable(style.outside.name()), ContrastRatio(style.ring, style.inside), qPrintable(style.inside.name()),
            qPrintable(ring.ring.name()), outside, inside, qPrintable(ring.inside.name()));
        QVERIFY(outside >= 3);
        QVERIFY(inside >= 3);
    }
}

QTEST_MAIN(TestCommandButton)
#include "tst_commandbutton.moc"
