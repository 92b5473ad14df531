// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/gamewindows.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QAccessible>
#include <QByteArray>
#include <QList>
#include <QPushButton>
#include <QString>

// One game (GridWindow or NumberWindow) assembled as its program assembles it, in a temporary
// application folder with the log given, on a clock that stands at the time given, the fractions
// given as its draws and scripted boxes; shown, the focus on its first control. Its controls are found
// by their object names among the main window's own children.
template<class Window>
struct ScriptedGame {
    ScriptedGame(QList<float> fractions, float seconds, const QByteArray &log, TempAppFolder::Log kind)
        : folder(log, kind), clock(seconds), random(std::move(fractions)), windows(clock, random, dialogs)
    {
    }

    template<class T = QWidget>
    T *child(const QString &name) const
    {
        T *found = window.template findChild<T *>(name, Qt::FindDirectChildrenOnly);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }

    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }

    // The last line announced to a screen reader.
    QString spoken() const
    {
        QAccessibleInterface *announcer = QAccessible::queryAccessibleInterface(child(QStringLiteral("Announcer")));
        return announcer->role() == QAccessible::Notification ? announcer->text(QAccessible::Name) : QString();
    }

    TempAppFolder folder;
    FixedClock clock;
    ScriptedRandom random;
    ScriptedDialogs dialogs;
    GameWindows<Window> windows;
    RecordsWindowHolder &records = windows.records;
    Window &window = windows.window;
};
