// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridicon.h"
#include "grid/gridwindow.h"
#include "platform/application.h"
#include "platform/messagedialogs.h"
#include "platform/splitmixgenerator.h"
#include "platform/systemclock.h"
#include "records/recordswindowholder.h"
#include "records/unfinishedrewrites.h"

#include <QApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app, u"tessmir"_s, u"io.github.dravik.Tessmir"_s);
    QApplication::setWindowIcon(GridIcon());

    SystemClock clock;
    SplitMixGenerator random;
    MessageDialogs dialogs;
    RecordsWindowHolder records(GridWindow::RecordsSettings, dialogs);
    GridWindow window(clock, random, dialogs, records);
    dialogs.setOwner(&window);
    ShowMainWindow(&window, window.Command1());
    // Once the window is up: a rewrite of the log that an earlier run did not finish.
    QMetaObject::invokeMethod(
        &app, [&dialogs] { ReportUnfinishedRewrites(dialogs); }, Qt::QueuedConnection);
    return QApplication::exec();
}
