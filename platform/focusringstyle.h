// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>
#include <QString>

// The program's style: the desktop's own, but for a button's focus ring where the palette makes it hard
// to see. The style's ring is kept as it is wherever it stands out at least 3:1 from the window on its
// outside and from the button on its inside (as under the light palette); elsewhere, as under a dark
// theme, a ring two pixels wide in a colour that does is drawn over it. Every other pixel is the style's.
class FocusRingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // On the style of that name, as QStyleFactory knows it.
    explicit FocusRingStyle(const QString &baseStyle);

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;

    // The least contrast a focus indicator has against what is next to it.
    static constexpr double LeastContrast = 3.0;
};
