// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.h"
#include "platform/messagedialogs.h"
#include "platform/splitmixgenerator.h"
#include "platform/systemclock.h"
#include "records/maxlogsize.h"
#include "records/recordswindowholder.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QString>

// A game's windows as its program makes them: the holder of its one records window and its main window
// (GridWindow or NumberWindow), built on the clock, the random source and the boxes given, the window
// shown with the focus on its first control. The program gives it the real services; a test its
// doubles.
template<class Window>
class GameWindows
{
public:
    GameWindows(Clock &clock, RandomSource &random, Dialogs &dialogs)
        : records(Window::RecordsSettings, dialogs), window(clock, random, dialogs, records)
    {
        ShowMainWindow(&window, window.firstControl());
    }

    RecordsWindowHolder records;
    Window window;
};

// The whole of a game's main(). The application is made from the program's name alone, so that Qt's
// own options on the command line (-reverse, -style, -platform) never reach it, while its environment
// variables still do; SIGXFSZ is ignored before it, and the accessibility bridge kept on. Then the
// program's title, desktop file and icon, the real clock, random source and boxes and the windows.
// Returns the status of the event loop.
template<class Window>
int RunGame(char *programName, const QString &title, const QString &desktopFileId, QIcon (*icon)())
{
    // A program started with no arguments at all has no name of its own: it goes by its title.
    QByteArray titleName = title.toLocal8Bit();
    int argc = 1;
    char *argv[] = {programName ? programName : titleName.data(), nullptr};
    IgnoreFileSizeSignal();
    KeepAccessibilityBridgeOn();
    QApplication app(argc, argv);
    SetUpApplication(app, title, desktopFileId);
    QApplication::setWindowIcon(icon());

    SystemClock clock;
    SplitMixGenerator random;
    MessageDialogs dialogs;
    GameWindows<Window> game(clock, random, dialogs);
    dialogs.setOwner(&game.window);
    // A name as long as the log may hold is taken whole.
    dialogs.setLongestAnswer(int(MaxLogSize));
    return QApplication::exec();
}
