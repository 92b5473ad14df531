// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/form2windows.h"

#include "records/recordswindow.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Finds the live records windows through Qt's list of top-level widgets, hidden ones included, and
// closes a window with its deferred deletion carried out at once.
QList<RecordsWindow *> Form2Windows()
{
    QList<RecordsWindow *> found;
    const QList<QWidget *> all = QApplication::topLevelWidgets();
    for (QWidget *widget : all) {
        if (auto *window = dynamic_cast<RecordsWindow *>(widget); window && widget->objectName() == u"Form2"_s)
            found.append(window);
    }
    return found;
}

bool CloseByPlayer(QWidget *window)
{
    const bool closed = window->close();
    // A window that deletes itself on close is gone after this, so the result is taken before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}
