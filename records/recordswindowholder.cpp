// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordswindowholder.h"

#include "platform/announcer.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "records/failuremessage.h"
#include "records/recordsfile.h"
#include "records/recordswindow.h"

#include <utility>

RecordsWindowHolder::RecordsWindowHolder(const RecordsWindowSettings &settings, Dialogs &dialogs)
    : m_settings(settings), m_dialogs(dialogs)
{
}

RecordsWindowHolder::~RecordsWindowHolder()
{
    delete m_window;
}

RecordsWindow *RecordsWindowHolder::obtain()
{
    // A window that the player has closed waits for the event loop to destroy it; a use before that
    // must not show it again, only to see it vanish.
    if (m_window && m_window->closed())
        delete m_window.data();
    if (m_window)
        return m_window;
    LoadedRecords loaded;
    {
        const BusyCursor busy;
        loaded = LoadRecords();
    }
    if (loaded.error) {
        m_dialogs.ShowMessage(LoadFailureMessage(*loaded.error));
        return nullptr;
    }
    auto *window = new RecordsWindow(m_settings);
    {
        const BusyCursor busy;
        window->load(std::move(loaded));
    }
    m_window = window;
    return window;
}

bool RecordsWindowHolder::show(QWidget *game)
{
    RecordsWindow *window = obtain();
    if (!window)
        return false;
    window->showActive();
    // A screen reader hears which window came up, also where the window manager keeps the focus on the
    // game.
    Announcer::announceFor(game, RecordsShownAnnouncement.toString());
    return true;
}
