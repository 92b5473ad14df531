// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/childcheck.h"

#include "tests/reliability/errnotext.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// Takes one whole line per call, since the kernel accepts an id map only as a single write. A
// short write counts as a failure, just like a file that cannot be opened.
bool WriteProcFile(const char *path, const QByteArray &line)
{
    const int fd = ::open(path, O_WRONLY);
    const bool written = fd >= 0 && ::write(fd, line.constData(), size_t(line.size())) == line.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// Empty on success, else the bare reason; MountPrivateTmpfs puts "skip: " in front of it.
QString EnterPrivateMounts()
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) == 0)
            return QString();
        return u"no private mount namespace (unshare -m): "_s + ErrnoText();
    }
    // Both ids must be read before unshare: in the new user namespace they show as the overflow id
    // until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return u"mounting a tmpfs needs root or a user namespace (unshare -rm): "_s + ErrnoText();
    // The order matters: without root's rights outside, the kernel refuses gid_map until setgroups
    // is denied. User 1000 writes "0 1000 1", which makes that one id root inside.
    if (!WriteProcFile("/proc/self/setgroups", "deny")
        || !WriteProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        || !WriteProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return u"cannot map the user into its namespace"_s;
    return QString();
}
} // namespace

ChildResult RunInChild(const std::function<QString()> &check, unsigned timeoutSeconds)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {ChildResult::Ending::Crashed, u"no pipe"_s};
    const pid_t child = ::fork();
    if (child < 0)
        return {ChildResult::Ending::Crashed, u"no fork"_s};
    if (child == 0) {
        ::close(fds[0]);
        // A handler inherited from the parent would swallow the alarm; with the default action it
        // kills a stalled check.
        std::signal(SIGALRM, SIG_DFL);
        ::alarm(timeoutSeconds);
        // The pipe carries the text and the exit code the verdict: an empty text gives 0, "skip:
        // no tmpfs" gives 77, other text 1. _exit keeps the child from running the parent's exit
        // handlers.
        const QString message = check();
        const QByteArray utf8 = message.toUtf8();
        if (::write(fds[1], utf8.constData(), size_t(utf8.size())) < 0) { }
        ::_exit(message.isEmpty() ? 0 : message.startsWith(u"skip: "_s) ? 77 : 1);
    }
    ::close(fds[1]);
    // Reads to the end before waiting: a child whose text overfills the pipe would otherwise block
    // in write while the parent blocks in waitpid. The end comes only once no process holds the
    // write end.
    QByteArray output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    ChildResult result;
    result.message = QString::fromUtf8(output);
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        result.ending = code == 0 ? ChildResult::Ending::Passed
            : code == 77          ? ChildResult::Ending::Skipped
                                  : ChildResult::Ending::Failed;
        // Drops the six characters of "skip: ", so that the message is the bare reason.
        if (result.ending == ChildResult::Ending::Skipped)
            result.message = result.message.mid(6);
    } else if (WTERMSIG(status) == SIGALRM) {
        result.ending = ChildResult::Ending::TimedOut;
        result.message = u"no answer within %1 s"_s.arg(timeoutSeconds);
    } else {
        result.ending = ChildResult::Ending::Crashed;
        result.message = u"ended by signal %1 (%2)"_s.arg(WTERMSIG(status))
                             .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    }
    return result;
}

QString MountPrivateTmpfs(const QString &folder, qsizetype bytes)
{
    if (const QString error = EnterPrivateMounts(); !error.isEmpty())
        return u"skip: "_s + error;
    // A new mount namespace inherits how mounts propagate, so under a shared root the tmpfs would
    // also appear outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return u"skip: cannot make the mounts private: "_s + ErrnoText();
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID, options.constData()) != 0)
        return u"skip: cannot mount a tmpfs: "_s + ErrnoText();
    return QString();
}
