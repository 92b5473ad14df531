// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/driverfolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

DriverFolder::DriverFolder(const QString &driver, const QByteArray &log, bool shared) : folder(log), m_driver(driver)
{
    if (!m_home.isValid()) {
        m_problem = QStringLiteral("no temporary home");
        return;
    }
    if (!shared)
        return;
    m_player.emplace(folder.path());
    m_problem = m_player->problem();
    // The player runs a copy of the driver in the application folder, which the player can reach from
    // wherever the build tree lies.
    m_driver = folder.path() + u"/rek_saveloop"_s;
    if (m_problem.isEmpty() && !QFile::copy(driver, m_driver))
        m_problem = u"cannot copy the save driver"_s;
    if (m_problem.isEmpty())
        m_problem = PlayerFolder::giveToPlayer(m_home.path());
}

QStringList DriverFolder::command(const QStringList &arguments) const
{
    // The driver goes first, so that PlayerFolder can put its own launcher in front of the whole
    // line.
    const QStringList line = QStringList {m_driver} + arguments;
    return m_player ? m_player->command(line) : line;
}

void AddDriverFolderRows(const char *share, int writable, int shared)
{
    QTest::addColumn<bool>("playerFolder");
    QTest::addColumn<int>(share);

    QTest::newRow("folder the player may write") << false << writable;
    QTest::newRow("folder the player may not write") << true << shared;
}

int StressSeconds(int byDefault)
{
    // An unset variable, one that is no number, and zero or less all give the default.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("GAMES_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : byDefault;
}
