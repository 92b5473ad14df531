// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/recordswindow.h"
#include "records/recordswindowsettings.h"

#include <QPointer>
#include <QStringView>

class Dialogs;

// What a screen reader says when the records window is shown on the player's asking.
inline constexpr QStringView RecordsShownAnnouncement = u"Открыто окно «Рекорды».";

// Keeps the one records window of the program: created on first use, when its Load fills it from the
// records log, and gone once the player has closed it. A log that cannot be read is reported, and then
// there is no window.
class RecordsWindowHolder
{
public:
    RecordsWindowHolder(const RecordsWindowSettings &settings, Dialogs &dialogs);
    ~RecordsWindowHolder();
    RecordsWindowHolder(const RecordsWindowHolder &) = delete;
    RecordsWindowHolder &operator=(const RecordsWindowHolder &) = delete;

    // The window if it exists now, without creating it; one that the player has closed does not.
    RecordsWindow *existing() const { return m_window && !m_window->closed() ? m_window.data() : nullptr; }

    // The window, created hidden and loaded when it does not exist; nullptr when the log cannot be read.
    RecordsWindow *obtain();

    // Brings the window to the player, as the player asked: creates it first when there is none, shows it
    // active and raised also when it is open already, and names it through the game's announcer; false
    // when the log cannot be read.
    bool show(QWidget *game = nullptr);

private:
    RecordsWindowSettings m_settings;
    Dialogs &m_dialogs;
    QPointer<RecordsWindow> m_window;
};
