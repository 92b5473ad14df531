// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/focusringstyle.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace
{
double luminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (alike) to 21 (black on white).
double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double leastContrast(const QColor &ring, const QList<QColor> &neighbours)
{
    double least = 21;
    for (const QColor &neighbour : neighbours)
        least = std::min(least, contrastRatio(ring, neighbour));
    return least;
}

// The colours of the panel's pixels at that distance inside its edge, along its four sides but for the
// corners, and the window's colour outside it.
QList<QColor> neighbours(const QImage &panel, int distance, const QColor &outside)
{
    QList<QColor> colors {outside};
    const auto add = [&colors](const QColor &color) {
        if (!colors.contains(color))
            colors.append(color);
    };
    const int right = panel.width() - 1 - distance;
    const int bottom = panel.height() - 1 - distance;
    for (int x = distance + 2; x <= right - 2; ++x) {
        add(panel.pixelColor(x, distance));
        add(panel.pixelColor(x, bottom));
    }
    for (int y = distance + 2; y <= bottom - 2; ++y) {
        add(panel.pixelColor(distance, y));
        add(panel.pixelColor(right, y));
    }
    return colors;
}

// The ring's width where it is drawn anew: the style's outline and the line inside it.
constexpr int RingWidth = 2;

// A ring's colour that stands out from each of its neighbours' colours by the least contrast where any
// does: the style's own colour made lighter or darker, else black or white, whichever stands out more.
QColor ringColor(const QColor &styleRing, const QList<QColor> &neighbours)
{
    // Away from the neighbours' lightness: lighter among dark ones, darker among light ones; about 0.18 is
    // the luminance from which black and white stand out alike.
    double lightness = 0;
    for (const QColor &neighbour : neighbours)
        lightness += luminance(neighbour) / double(neighbours.size());
    const bool lighten = lightness < 0.18;
    QColor ring = styleRing.toHsl();
    for (int level = ring.lightness(); level >= 0 && level <= 255; level += lighten ? 4 : -4) {
        ring.setHsl(ring.hslHue(), ring.hslSaturation(), level);
        // Judged as it is drawn, in whole steps of each channel.
        const QColor drawn = QColor(ring.toRgb().rgb());
        if (leastContrast(drawn, neighbours) >= FocusRingStyle::LeastContrast)
            return drawn;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return leastContrast(black, neighbours) >= leastContrast(white, neighbours) ? black : white;
}
} // namespace

FocusRingStyle::FocusRingStyle(const QString &baseStyle) : QProxyStyle(baseStyle) { }

void FocusRingStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const bool ring = element == PE_PanelButtonCommand && (option->state & State_HasFocus)
        && (option->state & State_KeyboardFocusChange) && option->rect.width() > 2 * RingWidth + 1
        && option->rect.height() > 2 * RingWidth + 1;
    if (!ring) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The style's panel alone, on the window's colour, to read its ring and the pixels next to it.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    QStyleOptionButton alone = button ? *button : QStyleOptionButton();
    if (!button)
        static_cast<QStyleOption &>(alone) = *option;
    alone.rect.moveTo(0, 0);
    const QColor outside = option->palette.color(QPalette::Window);
    QImage panel(alone.rect.size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(outside);
    {
        QPainter onPanel(&panel);
        QProxyStyle::drawPrimitive(element, &alone, &onPanel, widget);
    }
    // Halfway down the left edge, away from the rounded corners.
    const QColor styleRing = panel.pixelColor(0, panel.height() / 2);

    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (leastContrast(styleRing, neighbours(panel, 1, outside)) >= LeastContrast)
        return;
    const QColor color = ringColor(styleRing, neighbours(panel, RingWidth, outside));
    const QRect place = option->rect;
    const QRegion band = QRegion(place).subtracted(place.adjusted(RingWidth, RingWidth, -RingWidth, -RingWidth));
    for (const QRect &part : band)
        painter->fillRect(part, color);
}
