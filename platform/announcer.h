// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

// A line that a screen reader speaks as soon as it is announced, wherever the keyboard focus is: the
// answer to a move or a guess, which the player's eyes would find on the board or in the transcript.
// Screen readers speak the changes of the control with the focus only, and in Qt 6.4 a name or
// description change reaches them without its text, which Orca cannot speak; a notification that
// shows is spoken. The announcer is that notification: a child of the window that is never drawn and
// takes no focus, so the window looks and behaves as before.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    // The notification, named by the text, tells the screen reader that it shows.
    void announce(const QString &text);

    // Says the text through the announcer of the widget's window, where it has one: how the parts that
    // a window uses (the records) speak for it.
    static void announceFor(QWidget *widget, const QString &text);
};
