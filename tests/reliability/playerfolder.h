// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The records folder of a shared installation, as the package makes it: the folder rek and its files
// root:games, the folder 775, the log and the spare 664, the lock 660, and a copy of the writer in the
// application folder root:games 2755, so that only the writer may write there. The player is the user
// nobody, of no group: a process is started as the player through setpriv, and a forked child becomes
// the player with becomePlayer. Only root can make this layout; for anyone else it is a problem.
class PlayerFolder
{
public:
    // Makes the application folder's rek and writer those of a shared installation.
    explicit PlayerFolder(const QString &appFolder);
    PlayerFolder(const PlayerFolder &) = delete;
    PlayerFolder &operator=(const PlayerFolder &) = delete;

    // Empty when the folder is ready, else why not (for a QSKIP).
    QString problem() const { return m_problem; }

    // The command line that runs the program as the player.
    QStringList command(const QStringList &command) const;

    // Gives a folder to the player, as a home for the player's data folder; empty on success, else why
    // not. The folders on its way must let the player through.
    static QString giveToPlayer(const QString &folder);

    // In a forked child: becomes the player, when that is another user. Empty on success.
    static QString becomePlayer();

private:
    QString m_problem;
    QString m_setpriv;
};
