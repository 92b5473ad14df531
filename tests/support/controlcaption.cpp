// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/controlcaption.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{
// Checks a control's look and its accessible name in turn and returns the first fault as a
// readable text, so that a test can compare the result with an empty string and print what
// differs.
QString Differs(const QString &what, const QString &actual, const QString &expected)
{
    return u"%1 is \"%2\", not \"%3\""_s.arg(what, actual, expected);
}
} // namespace

QString CaptionFault(QWidget *control, const QString &caption, const QString &spoken)
{
    if (!control)
        return u"no such control"_s;
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->text() != caption)
            return Differs(u"the caption"_s, button->text(), caption);
        // A button inside a QDialog is autoDefault unless told otherwise, so both flags are
        // checked.
        if (button->isDefault() || button->autoDefault())
            return u"a default button"_s;
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->text() != caption)
            return Differs(u"the caption"_s, label->text(), caption);
        if (label->focusPolicy() != Qt::NoFocus)
            return u"a label that takes the focus"_s;
    } else if (!caption.isNull()) {
        // Only a null caption means none: an empty string that is not null is a fault here too.
        return u"a caption for a control that shows none"_s;
    }
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
    if (!reader)
        return u"nothing for a screen reader"_s;
    // The name is asked of the accessibility interface, so it may differ from the caption shown.
    if (reader->text(QAccessible::Name) != spoken)
        return Differs(u"the spoken name"_s, reader->text(QAccessible::Name), spoken);
    return QString();
}
