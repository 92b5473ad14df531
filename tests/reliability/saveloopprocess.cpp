// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/saveloopprocess.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs a child program with its standard output on a pipe and collects the bytes it writes as
// one-character marks. The constructor spawns it, the waiting methods poll the pipe against a
// deadline, and the marks gather in one buffer that they share. Hang-up of the pipe stands for the
// end of the process, whose status is then collected once.
extern char **environ;

SaveLoopProcess::SaveLoopProcess(const QStringList &command)
{
    int fds[2];
    if (command.isEmpty() || ::pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<QByteArray> storage;
    for (const QString &argument : command)
        storage.push_back(QFile::encodeName(argument));
    // These pointers lead into `storage`, which must stay alive and unchanged until the spawn call
    // returns.
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output loses the close-on-exec flag, while both original
    // descriptors close in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return;
    }
    m_pid = pid;
    m_pipe = fds[0];
    ::fcntl(m_pipe, F_SETFL, O_NONBLOCK);
}

SaveLoopProcess::~SaveLoopProcess()
{
    // Must come before the close, since kill() still drains the pipe.
    if (m_pid > 0)
        kill();
    if (m_pipe >= 0)
        ::close(m_pipe);
}

void SaveLoopProcess::readAvailable()
{
    if (m_pipe < 0)
        return;
    char buffer[4096];
    ssize_t n;
    // The pipe is non-blocking, so this ends at an empty pipe (-1) as well as at its end (0).
    while ((n = ::read(m_pipe, buffer, sizeof buffer)) > 0)
        m_marks.append(buffer, n);
}

bool SaveLoopProcess::waitForMark(char mark, int timeoutMs)
{
    // Marks already read don't count: with two "s" read, this waits for a third.
    return waitForMarks(mark, m_marks.count(mark) + 1, timeoutMs);
}

bool SaveLoopProcess::waitForMarks(char mark, qsizetype count, int timeoutMs)
{
    if (m_pipe < 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (m_marks.count(mark) < count) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return false;
        pollfd p {m_pipe, POLLIN, 0};
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        // Hang-up with data still pending is not the end yet: the rest is read first.
        if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN))
            return false; // the process is gone
        readAvailable();
    }
    return true;
}

void SaveLoopProcess::reap()
{
    while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) { }
    // Once reaped, the pid may be reused, so later signals must not reach it.
    m_pid = -1;
}

bool SaveLoopProcess::kill()
{
    if (m_pid <= 0)
        return false;
    // The driver's process group holds the writer that it runs, killed at the same moment.
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    reap();
    // The only writer of the pipe is gone, so whatever it wrote is there to read now.
    if (m_pipe >= 0)
        readAvailable();
    return WIFSIGNALED(m_status) && WTERMSIG(m_status) == SIGKILL;
}

void SaveLoopProcess::stop()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}

int SaveLoopProcess::waitForExit(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    // The process holds the pipe's only write end until it ends: its hang-up says it is gone.
    QElapsedTimer timer;
    timer.start();
    while (m_pipe >= 0) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0) {
            kill();
            return -1;
        }
        pollfd p {m_pipe, POLLIN, 0};
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // Reading on also keeps a full pipe from blocking the child.
        readAvailable();
        if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN))
            break;
    }
    reap();
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

std::optional<qint64> SaveTimeNs(const QStringList &command, int count)
{
    SaveLoopProcess run(command);
    if (!run.waitForMark('r', 30'000))
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    if (run.waitForExit(60'000) != 0)
        return std::nullopt;
    // Twenty saves in 50 ms give 2,500,000 ns; the process's exit is included.
    return timer.nsecsElapsed() / count;
}
