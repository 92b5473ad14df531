// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/recordsfile.h"
#include "records/windowlog.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A records window as a save sees it, without its widgets: its text (in the log's bytes) and what it keeps
// beside it to save it, as RecordsWindow does. For the tests and drivers that save many times, in many
// processes, with no window system.
class WindowDouble
{
public:
    // Load: the log's text and what is known of it; the load's error, if any (the window is then empty).
    std::optional<FileError> load();
    // A record at the end, as AddRecord puts it there.
    void append(const QString &record);
    // The player's edit: the whole text set anew, as by selecting it all and typing.
    void edit(const QByteArray &text);
    SavedRecords save(const LockWait &wait = {});

    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
    WindowLog m_log;
    Edited m_edited = Edited::No;
};

// The whole log replaced by the text followed by one CR LF, whatever the file holds: the save of a
// records window that was loaded from the file (when it can be read) and whose player then set the text.
std::optional<FileError> SaveWholeText(const QString &text);
