// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/runprogram.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The descriptors of one run, closed at its end whatever happens.
struct Channels {
    // The program's standard input is one end of a socket pair, so that a write to a program that has
    // ended fails with EPIPE instead of raising SIGPIPE in the caller (send with MSG_NOSIGNAL).
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    ~Channels()
    {
        for (const int fd : {input[0], input[1], output[0], output[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    void closeInput()
    {
        ::close(input[1]);
        input[1] = -1;
    }
};

void closeNow(int &fd)
{
    ::close(fd);
    fd = -1;
}

std::variant<pid_t, RunFailure> spawn(const QByteArray &program, Channels &channels)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channels.input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, channels.output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    char *environment[] = {nullptr};
    pid_t child = -1;
    const int error = ::posix_spawn(&child, program.constData(), &actions, nullptr, argv, environment);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return RunFailure {RunFailure::Kind::NotStarted, error};
    return child;
}

// The child's end, waited for; whether it ended by itself (any exit status) rather than by a signal.
bool endedByItself(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status);
}
} // namespace

std::variant<QByteArray, RunFailure> RunProgram(const QString &path, QByteArrayView input, const LockWait &wait)
{
    Channels channels;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channels.input) != 0
        || ::pipe2(channels.output, O_CLOEXEC) != 0)
        return RunFailure {RunFailure::Kind::NotStarted, errno};
    auto spawned = spawn(QFile::encodeName(path), channels);
    if (const auto *failure = std::get_if<RunFailure>(&spawned))
        return *failure;
    const pid_t child = std::get<pid_t>(spawned);
    closeNow(channels.input[0]);
    closeNow(channels.output[1]);
    ::fcntl(channels.input[1], F_SETFL, O_NONBLOCK);
    ::fcntl(channels.output[0], F_SETFL, O_NONBLOCK);
    if (input.isEmpty())
        channels.closeInput();

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait.limit;
    const Clock::time_point patience = Clock::now() + std::chrono::milliseconds(100);
    QByteArray output;
    qsizetype written = 0;
    for (;;) {
        pollfd fds[2] = {{channels.output[0], POLLIN, 0}, {channels.input[1], POLLOUT, 0}};
        const int count = channels.input[1] >= 0 ? 2 : 1;
        const int ready = ::poll(fds, nfds_t(count), 5);
        if (ready < 0 && errno != EINTR)
            break;
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t sent = ::send(channels.input[1], input.data() + written, std::size_t(input.size() - written),
                MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                written += sent;
            // A program that stops reading early has said all it will: its answer tells why.
            if (written == input.size() || (sent < 0 && errno != EAGAIN && errno != EINTR))
                channels.closeInput();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = ::read(channels.output[0], buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        if (Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            endedByItself(child);
            return RunFailure {RunFailure::Kind::NoAnswer, ETIMEDOUT};
        }
        // Only a program that keeps the caller waiting (another program's save ahead of it) lets the
        // caller's events through: a save that is over at once changes nothing of what the windows do.
        if (ready == 0 && wait.whileWaiting && Clock::now() >= patience)
            wait.whileWaiting();
    }
    if (!endedByItself(child))
        return RunFailure {RunFailure::Kind::NoAnswer, 0};
    return output;
}
