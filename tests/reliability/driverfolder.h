// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "tests/reliability/playerfolder.h"
#include "tests/support/tempappfolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Where the save drivers of one test run: an application folder whose log starts with the bytes
// given, a home of their own for the player's data folder and, in a shared installation, a records
// folder that the player may not write, with every driver run as the player, from a copy in the
// application folder, which the player can reach.
class DriverFolder
{
public:
    DriverFolder(const QString &driver, const QByteArray &log, bool shared);

    // Empty when the folders are ready, else why they cannot be had here (for a QSKIP).
    QString problem() const { return m_problem; }

    // The command line that runs the driver with the arguments, as the player.
    QStringList command(const QStringList &arguments) const;

    QString home() const { return m_home.path(); }
    QString rekFolder() const { return folder.path() + QStringLiteral("/rek"); }

    const TempAppFolder folder;

private:
    QString m_driver;
    QTemporaryDir m_home;
    std::optional<PlayerFolder> m_player;
    QString m_problem;
};

// The two records folders as the rows of the test's table: the column "playerFolder" (false for a
// folder the player may write, true for a shared installation's) and the column `share`, the part of
// the time given that each row takes.
void AddDriverFolderRows(const char *share, int writable, int shared);

// How long the kills and races go on in all, in seconds: GAMES_STRESS_SECONDS, or the default.
int StressSeconds(int byDefault);
