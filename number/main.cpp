// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbericon.h"
#include "number/numberwindow.h"
#include "platform/application.h"
#include "platform/messagedialogs.h"
#include "platform/splitmixgenerator.h"
#include "platform/systemclock.h"
#include "records/recordswindowholder.h"
#include "records/unfinishedrewrites.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app, u"vorlek"_s, u"io.github.dravik.Vorlek"_s);
    QApplication::setWindowIcon(NumberIcon());

    SystemClock clock;
    SplitMixGenerator random;
    MessageDialogs dialogs;
    RecordsWindowHolder records(NumberWindow::RecordsSettings, dialogs);
    NumberWindow window(clock, random, dialogs, records);
    dialogs.setOwner(&window);
    ShowMainWindow(&window, window.firstControl());
    // Once the window is up: a rewrite of the log that an earlier run did not finish.
    QMetaObject::invokeMethod(
        &app, [&dialogs] { ReportUnfinishedRewrites(dialogs); }, Qt::QueuedConnection);
    return QApplication::exec();
}
