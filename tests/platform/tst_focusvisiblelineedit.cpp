// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/focusvisiblelineedit.h"
#include "tests/support/contrast.h"
#include "tests/support/darkpalette.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QColor Green(0, 192, 0);

// A box on the green, black text, as vorlek's input box; focused or not.
template<typename Box>
QImage Shown(bool focused)
{
    QWidget window;
    window.resize(200, 60);
    auto *box = new Box(&window);
    auto *other = new QLineEdit(&window);
    box->setGeometry(10, 10, 145, 25);
    other->setGeometry(10, 40, 50, 15);
    QPalette green = box->palette();
    green.setColor(QPalette::Base, Green);
    green.setColor(QPalette::Text, Qt::black);
    box->setPalette(green);
    box->setText(u"1234"_s);
    box->setCursorPosition(2);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    window.activateWindow();
    (focused ? static_cast<QWidget *>(box) : other)->setFocus();
    QCoreApplication::processEvents();
    // The box and a pixel of the window around it.
    return window.grab(QRect(9, 9, 147, 27)).toImage();
}

// How far in a pixel lies: 0 for the window around the box, 1 for the box's outermost ring, and so on;
// the frame is the rings 1 to 3.
int RingOf(const QImage &image, int x, int y)
{
    const int inset = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
    return inset;
}
} // namespace

class TestFocusVisibleLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusStandsOut_data();
    void focusStandsOut();
    void otherPixelsAreTheToolkits();
};

void TestFocusVisibleLineEdit::focusStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestFocusVisibleLineEdit::focusStandsOut()
{
    // Guards against a caret that hardly stands out from the green (the toolkit's inverted one is magenta
    // on green, 1.15:1, a pixel wide), and a focus frame that hardly stands out from the green inside it or
    // from the window around it, in a light or a dark theme.
    QFETCH(bool, dark);
    std::optional<DarkPalette> palette;
    if (dark)
        palette.emplace();
    const QImage focused = Shown<FocusVisibleLineEdit>(true);
    const QImage unfocused = Shown<FocusVisibleLineEdit>(false);
    QVERIFY(!focused.isNull() && !unfocused.isNull());
    const QColor window = focused.pixelColor(0, 0);

    double outer = 21;
    double inner = 21;
    double caret = 21;
    QSet<int> caretColumns;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const QColor pixel = focused.pixelColor(x, y);
            const int ring = RingOf(focused, x, y);
            if (ring == 1)
                outer = std::min(outer, ContrastRatio(pixel, window));
            else if (ring == 2 || ring == 3)
                inner = std::min(inner, ContrastRatio(pixel, Green));
            else if (pixel != unfocused.pixelColor(x, y)) {
                caret = std::min(caret, ContrastRatio(pixel, Green));
                caretColumns.insert(x);
            }
        }
    }
    qInfo("focus frame %.2f:1 against the window, %.2f:1 against the green; caret %.2f:1, %d px wide", outer, inner,
        caret, int(caretColumns.size()));
    QVERIFY(outer >= 3);
    QVERIFY(inner >= 3);
    QVERIFY(caret >= 3);
    QVERIFY(caretColumns.size() >= 2);
}

void TestFocusVisibleLineEdit::otherPixelsAreTheToolkits()
{
    // Guards against a box that draws more than its caret and its frame differently from the toolkit's.
    const QImage ours = Shown<FocusVisibleLineEdit>(true);
    const QImage stock = Shown<QLineEdit>(true);
    const QImage oursUnfocused = Shown<FocusVisibleLineEdit>(false);
    QCOMPARE(oursUnfocused, Shown<QLineEdit>(false));
    QCOMPARE(ours.size(), stock.size());
    // The columns of the stock caret, inside the frame.
    QSet<int> stockCaret;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (RingOf(ours, x, y) > 3 && stock.pixel(x, y) != oursUnfocused.pixel(x, y))
                stockCaret.insert(x);
        }
    }
    QVERIFY(!stockCaret.isEmpty());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (RingOf(ours, x, y) <= 3 || ours.pixel(x, y) == stock.pixel(x, y))
                continue;
            // Inside the frame only the caret's pixels differ: the column of the stock caret, and those beside it.
            QVERIFY2(stockCaret.contains(x) || stockCaret.contains(x - 1) || stockCaret.contains(x + 1),
                qPrintable(u"%1, %2"_s.arg(x).arg(y)));
            ++differing;
        }
    }
    QVERIFY(differing > 0);
}

QTEST_MAIN(TestFocusVisibleLineEdit)
#include "tst_focusvisiblelineedit.moc"
