// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/shapewidget.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>

#include <QTest>
#include <QWidget>
#include <cmath>

namespace
{
const QColor background(10, 200, 30);
const QColor border(200, 0, 0);
const QColor fill(0, 0, 255);

using Fill = ShapeWidget::Fill;
using Border = ShapeWidget::Border;

// The shape on a form of its own background colour, rendered as the screen would show it.
QImage render(Fill fillStyle, Border borderStyle, QSize size)
{
    QWidget form;
    form.setAutoFillBackground(true);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, background);
    form.setPalette(palette);
    form.resize(size + QSize(20, 20));
    auto *shape = new ShapeWidget(&form);
    shape->setGeometry(QRect(QPoint(10, 10), size));
    shape->setFill(fillStyle, fill);
    shape->setBorder(borderStyle, border);
    return form.grab().toImage().copy(shape->geometry()).convertToFormat(QImage::Format_RGB32);
}

// The shape at `place` on a form of its own background colour, rendered at a scale of the screen: the
// form's device pixels.
QImage renderScaled(Fill fillStyle, QSize size, QPoint place, qreal scale)
{
    QWidget form;
    form.setAutoFillBackground(true);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, background);
    form.setPalette(palette);
    form.resize(size + QSize(2 * place.x(), 2 * place.y()));
    auto *shape = new ShapeWidget(&form);
    shape->setGeometry(QRect(place, size));
    shape->setFill(fillStyle, fill);
    shape->setBorder(Border::Solid, border);
    QImage image((QSizeF(form.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    form.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Walks from `from` in steps of `step` (device pixels) into the shape: the border's width in device pixels
// and the colour of the first pixel past it.
std::pair<int, QColor> borderFrom(const QImage &image, QPoint from, QPoint step)
{
    QPoint at = from;
    while (image.rect().contains(at) && image.pixelColor(at) == background)
        at += step;
    int width = 0;
    while (image.rect().contains(at) && image.pixelColor(at) == border) {
        ++width;
        at += step;
    }
    return {width, image.rect().contains(at) ? image.pixelColor(at) : QColor()};
}

bool isFill(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == fill;
}
} // namespace

Q_DECLARE_METATYPE(ShapeWidget::Fill)
Q_DECLARE_METATYPE(ShapeWidget::Border)
Q_DECLARE_METATYPE(QAccessible::Role)

class TestShapeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void borderAndInside_data();
    void borderAndInside();
    void scaledBorderMeetsTheFill_data();
    void scaledBorderMeetsTheFill();
    void hatchLinesRiseToTheRight_data();
    void hatchLinesRiseToTheRight();
    void screenReaderRole_data();
    void screenReaderRole();
};

void TestShapeWidget::borderAndInside_data()
{
    QTest::addColumn<Fill>("fillStyle");
    QTest::addColumn<Border>("borderStyle");
    QTest::addColumn<QSize>("size");

    // The sizes of a board square, the cursor and the hatched frame of the grid game.
    QTest::newRow("unfilled square") << Fill::None << Border::Solid << QSize(33, 33);
    QTest::newRow("unfilled, inside-solid border") << Fill::None << Border::InsideSolid << QSize(33, 33);
    QTest::newRow("solid cursor") << Fill::Solid << Border::Solid << QSize(33, 33);
    QTest::newRow("solid, inside-solid border") << Fill::Solid << Border::InsideSolid << QSize(17, 40);
    QTest::newRow("hatched frame") << Fill::UpwardDiagonal << Border::Solid << QSize(209, 177);
    QTest::newRow("smallest with an inside") << Fill::Solid << Border::Solid << QSize(3, 3);
}

void TestShapeWidget::borderAndInside()
{
    // Guards against a missing, thick or off-by-one border, a fill over it, and an unfilled shape that hides.
    QFETCH(Fill, fillStyle);
    QFETCH(Border, borderStyle);
    QFETCH(QSize, size);

    const QImage image = render(fillStyle, borderStyle, size);
    QCOMPARE(image.size(), size);
    const int w = size.width();
    const int h = size.height();
    int fillPixels = 0;
    int backgroundPixels = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (edge) {
                QVERIFY2(pixel == border,
                    qPrintable(
                        QStringLiteral("(%1, %2) is %3, not the border colour").arg(x).arg(y).arg(pixel.name())));
                continue;
            }
            fillPixels += pixel == fill;
            backgroundPixels += pixel == background;
            QVERIFY2(pixel == fill || pixel == background,
                qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel.name())));
        }
    }
    const int inside = (w - 2) * (h - 2);
    switch (fillStyle) {
    case Fill::None:
        QCOMPARE(backgroundPixels, inside);
        break;
    case Fill::Solid:
        QCOMPARE(fillPixels, inside);
        break;
    case Fill::UpwardDiagonal:
        // Thin lines with the background between them.
        QVERIFY2(fillPixels > inside / 16 && fillPixels < inside / 4, qPrintable(QString::number(fillPixels)));
        break;
    }
}

void TestShapeWidget::scaledBorderMeetsTheFill_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<Fill>("fillStyle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("place");

    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        QTest::addRow("cursor, %.2f", scale) << scale << Fill::Solid << QSize(33, 33) << QPoint(10, 10);
        QTest::addRow("cursor at an odd place, %.2f", scale) << scale << Fill::Solid << QSize(33, 33) << QPoint(11, 13);
        QTest::addRow("narrow and tall, %.2f", scale) << scale << Fill::Solid << QSize(17, 40) << QPoint(7, 9);
        QTest::addRow("unfilled square, %.2f", scale) << scale << Fill::None << QSize(33, 33) << QPoint(11, 10);
        QTest::addRow("hatched frame, %.2f", scale) << scale << Fill::UpwardDiagonal << QSize(209, 177) << QPoint(9, 9);
    }
}

void TestShapeWidget::scaledBorderMeetsTheFill()
{
    // Guards against a border of one device pixel on a scaled screen (thinner than the hatch beside it), and
    // against a border and a fill that round apart and leave a line of the background between them.
    QFETCH(qreal, scale);
    QFETCH(Fill, fillStyle);
    QFETCH(QSize, size);
    QFETCH(QPoint, place);

    const QImage image = renderScaled(fillStyle, size, place, scale);
    const int middleX = int((place.x() + size.width() / 2) * scale);
    const int middleY = int((place.y() + size.height() / 2) * scale);
    const struct {
        const char *side;
        QPoint from;
        QPoint step;
    } sides[] = {
        {"left", QPoint(0, middleY), QPoint(1, 0)},
        {"right", QPoint(image.width() - 1, middleY), QPoint(-1, 0)},
        {"top", QPoint(middleX, 0), QPoint(0, 1)},
        {"bottom", QPoint(middleX, image.height() - 1), QPoint(0, -1)},
    };
    for (const auto &side : sides) {
        const auto [width, past] = borderFrom(image, side.from, side.step);
        QVERIFY2(width >= int(std::floor(scale)) && width <= int(std::ceil(scale)),
            qPrintable(
                QStringLiteral("the %1 border is %2 device pixels wide").arg(QLatin1StringView(side.side)).arg(width)));
        const QColor inside = fillStyle == Fill::Solid ? fill : background;
        if (fillStyle != Fill::UpwardDiagonal)
            QVERIFY2(past == inside,
                qPrintable(QStringLiteral("past the %1 border: %2").arg(QLatin1StringView(side.side), past.name())));
    }
    if (fillStyle == Fill::Solid) {
        // No pixel of the background anywhere between the borders.
        const QRect device(QPoint(int(std::ceil(place.x() * scale)), int(std::ceil(place.y() * scale))),
            QPoint(int((place.x() + size.width()) * scale) - 1, int((place.y() + size.height()) * scale) - 1));
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x)
                QVERIFY2(image.pixelColor(x, y) != background,
                    qPrintable(QStringLiteral("a gap at (%1, %2)").arg(x).arg(y)));
        }
    }
}

void TestShapeWidget::hatchLinesRiseToTheRight_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("square") << QSize(40, 40);
    QTest::newRow("the grid game's frame") << QSize(209, 177);
    QTest::newRow("wide and low") << QSize(120, 12);
}

void TestShapeWidget::hatchLinesRiseToTheRight()
{
    // Guards against Qt's swapped pattern names: hatch lines falling to the right ("\\") instead of rising ("/").
    QFETCH(QSize, size);

    const QImage image = render(Fill::UpwardDiagonal, Border::Solid, size);
    int hatch = 0;
    int upRight = 0;
    int downRight = 0;
    for (int y = 2; y < size.height() - 2; ++y) {
        for (int x = 1; x < size.width() - 2; ++x) {
            if (!isFill(image, x, y))
                continue;
            ++hatch;
            upRight += isFill(image, x + 1, y - 1);
            downRight += isFill(image, x + 1, y + 1);
        }
    }
    QVERIFY2(hatch > 0, "no hatch lines");
    QVERIFY2(upRight > 10 * downRight,
        qPrintable(
            QStringLiteral("%1 hatch pixels continue up and right, %2 down and right").arg(upRight).arg(downRight)));
}

void TestShapeWidget::screenReaderRole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");

    QTest::newRow("unnamed, a decoration") << QString() << QAccessible::Client;
    QTest::newRow("named, a picture") << QStringLiteral("Строка 1, столбец 1, клетка 1") << QAccessible::Graphic;
}

void TestShapeWidget::screenReaderRole()
{
    // Guards against a named shape that a screen reader passes over as a filler, or squares of the board
    // that it announces one by one as unnamed pictures.
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QWidget form;
    auto *shape = new ShapeWidget(&form);
    shape->setAccessibleName(name);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shape);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

QTEST_MAIN(TestShapeWidget)
#include "tst_shapewidget.moc"
