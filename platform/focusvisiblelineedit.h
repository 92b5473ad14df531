// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// A line edit whose caret and focus frame stand out from any colour it is given. The toolkit draws the
// caret one pixel wide by inverting what lies under it, which on a strong colour such as a green gives a
// caret hardly seen against it, and draws the focus frame in the highlight colour whatever the box's own.
// This one draws over them, while it has the focus: a caret two pixels wide in the box's text colour,
// and a frame of three rings, where the toolkit draws its own: the outer one in the window's text colour
// (it stands out from the window around the box), the two inner ones in the box's text colour (from the
// box's own colour). Every other pixel is the toolkit's.
class FocusVisibleLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FocusVisibleLineEdit(QWidget *parent = nullptr);

    static constexpr int CaretWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
};
