// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/playerfolder.h"

#include "tests/reliability/errnotext.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// Serves as user and group id alike, and must stay equal to the numbers spelled out in command().
constexpr uid_t Nobody = 65534;

// On failure errno holds the reason, which callers put in their messages through ErrnoText.
bool SetMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

PlayerFolder::PlayerFolder(const QString &appFolder) : m_appFolder(appFolder)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        // Looked up before any mode changes, so that a missing setpriv leaves the folder as it
        // was.
        m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        if (m_setpriv.isEmpty()) {
            m_problem = u"a player other than root needs setpriv"_s;
            return;
        }
    }
    // As root the player is nobody, who must reach the folder and write the log; as a player the
    // folder is taken from its owner.
    if ((root && !SetMode(appFolder, 0755)) || !SetMode(appFolder + u"/rek"_s, root ? 0755 : 0555)
        || !SetMode(appFolder + u"/rek/rek.log"_s, root ? 0666 : 0644))
        m_problem = u"cannot set the modes of the records folder: "_s + ErrnoText();
}

PlayerFolder::~PlayerFolder()
{
    SetMode(m_appFolder + u"/rek"_s, 0755);
}

QStringList PlayerFolder::command(const QStringList &command) const
{
    // Run as another user, the tests already are the player, so the command stays as it is.
    if (m_setpriv.isEmpty())
        return command;
    // setpriv replaces itself with the program, so a signal sent to the started process reaches
    // the program.
    return QStringList {m_setpriv, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + command;
}

QString PlayerFolder::giveToPlayer(const QString &folder)
{
    if (::geteuid() != 0)
        return QString();
    if (::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) != 0 || !SetMode(folder, 0700))
        return u"cannot give %1 to the user nobody: "_s.arg(folder) + ErrnoText();
    // Checks the parents only: for /tmp/a/b these are /tmp/a and /tmp. One without the search bit
    // for others would shut the player out, even from a folder of their own.
    for (QString up = QFileInfo(folder).path(); up != u"/"_s && !up.isEmpty(); up = QFileInfo(up).path()) {
        struct stat status {
        };
        if (::stat(QFile::encodeName(up).constData(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return u"the user nobody cannot reach %1"_s.arg(folder);
    }
    return QString();
}

QString PlayerFolder::becomePlayer()
{
    if (::geteuid() != 0)
        return QString();
    // Groups go first and the user last, because after setuid the process lacks the right to
    // change its groups. There is no way back to root, hence the forked child.
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        return u"cannot become the user nobody: "_s + ErrnoText();
    return QString();
}
