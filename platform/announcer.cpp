// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/announcer.h"

#include <QAccessibleWidget>

namespace
{
// Text passes from announceFor to the window's Announcer child, becomes its accessible name and
// goes out as an ObjectShow event; the factory gives that widget its Notification role.
QAccessibleInterface *announcerFactory(const QString &, QObject *object)
{
    auto *announcer = qobject_cast<Announcer *>(object);
    // Null leaves objects of other classes to Qt's other factories.
    return announcer ? new QAccessibleWidget(announcer, QAccessible::Notification) : nullptr;
}
} // namespace

Announcer::Announcer(QWidget *window) : QWidget(window)
{
    // A static's initialiser runs once, so further announcers do not install the factory again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&announcerFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announceFor(QWidget *widget, const QString &text)
{
    if (auto *announcer = widget ? widget->window()->findChild<Announcer *>() : nullptr)
        announcer->announce(text);
}

void Announcer::announce(const QString &text)
{
    // Named before the event, so that a reader answering it finds the new text.
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
