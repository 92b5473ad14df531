// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/playerfolder.h"

#include "tests/reliability/errnotext.h"
#include "tests/support/tempappfolder.h"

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

PlayerFolder::PlayerFolder(const QString &appFolder)
{
    if (::geteuid() != 0) {
        m_problem = u"a shared installation, whose writer is set-group-id, needs root to be made"_s;
        return;
    }
    m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    const group *games = ::getgrnam("games");
    if (m_setpriv.isEmpty() || !games) {
        m_problem = u"a player other than root needs setpriv and the group games"_s;
        return;
    }
    const gid_t gid = games->gr_gid;
    const QString rek = appFolder + u"/rek"_s;
    const QString writer = appFolder + u"/rek-writer"_s;
    const auto own = [gid](const QString &path, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), 0, gid) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    const auto made = [&own](const QString &path, mode_t mode) {
        QFile file(path);
        return (file.exists() || file.open(QIODevice::WriteOnly)) && own(path, mode);
    };
    // The writer is a copy, not a link of the built one, whose mode it would change.
    if (!QFile::remove(writer) || !QFile::copy(BuiltLogWriter(), writer) || !own(writer, 02755)
        || !SetMode(appFolder, 0755) || !own(rek, 0775) || !made(rek + u"/rek.log"_s, 0664)
        || !made(rek + u"/rek.lock"_s, 0660) || !made(rek + u"/rek.next"_s, 0664))
        m_problem = u"cannot make the shared records folder: "_s + ErrnoText();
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
