// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The records folder of a shared installation: the folder rek belongs to root and the player may not
// write it, while the log in it is open to every player, so that no file can be made beside the log.
// Root is kept out of no folder, so when the tests run as root the player is the user nobody: a
// process is started as the player through setpriv, and a forked child becomes the player with
// becomePlayer. Run as another user, the player's own folder rek loses its write bits instead. The
// destructor gives the folder its write bits back, so that it can be removed.
class PlayerFolder
{
public:
    // Makes rek in the application folder unwritable and its rek.log writable for the player.
    explicit PlayerFolder(const QString &appFolder);
    ~PlayerFolder();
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
    QString m_appFolder;
    QString m_problem;
    QString m_setpriv;
};
