// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/runprogram.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The descriptors of one run, closed at its end whatever happens.
struct Channels {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    ~Channels()
    {
        for (const int fd : {input[0], input[1], output[0], output[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

void closeNow(int &fd)
{
    ::close(fd);
    fd = -1;
}

// SIGPIPE held back in this thread while the input goes to the program, so that a program that ends
// before it has read it all gives EPIPE instead of ending the caller. A SIGPIPE raised meanwhile is
// taken off before the signal mask is set back.
class PipeSignalHeld
{
public:
    PipeSignalHeld()
    {
        ::sigemptyset(&m_pipe);
        ::sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        ::sigpending(&pending);
        m_wasPending = ::sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~PipeSignalHeld()
    {
        const timespec none {};
        while (!m_wasPending && ::sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) { }
        ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_before;
    bool m_wasPending = false;
};

// The pieces still to be sent, as the kernel takes them.
class PendingInput
{
public:
    explicit PendingInput(const QList<QByteArrayView> &input)
    {
        for (const QByteArrayView piece : input) {
            if (!piece.isEmpty())
                m_pieces.push_back(iovec {const_cast<char *>(piece.data()), std::size_t(piece.size())});
        }
    }
    bool isEmpty() const { return m_next == m_pieces.size(); }
    // Hands what the pipe takes now to the program: the pages themselves, not a copy, which is why the
    // caller's bytes stay as they are until the program has ended. False once it cannot go on.
    bool send(int pipe)
    {
        const ssize_t sent = ::vmsplice(pipe, m_pieces.data() + m_next, m_pieces.size() - m_next, SPLICE_F_NONBLOCK);
        if (sent < 0)
            return errno == EAGAIN || errno == EINTR;
        for (std::size_t left = std::size_t(sent); left > 0;) {
            iovec &piece = m_pieces[m_next];
            const std::size_t taken = std::min(left, piece.iov_len);
            piece.iov_base = static_cast<char *>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            left -= taken;
            if (piece.iov_len == 0)
                ++m_next;
        }
        return true;
    }

private:
    std::vector<iovec> m_pieces;
    std::size_t m_next = 0;
};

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

std::variant<QByteArray, RunFailure> RunProgram(
    const QString &path, const QList<QByteArrayView> &input, const LockWait &wait)
{
    const PipeSignalHeld held;
    Channels channels;
    if (::pipe2(channels.input, O_CLOEXEC) != 0 || ::pipe2(channels.output, O_CLOEXEC) != 0)
        return RunFailure {RunFailure::Kind::NotStarted, errno};
    // Fewer turns between the two programs for a large input; the system may allow less.
    ::fcntl(channels.input[1], F_SETPIPE_SZ, 1024 * 1024);
    auto spawned = spawn(QFile::encodeName(path), channels);
    if (const auto *failure = std::get_if<RunFailure>(&spawned))
        return *failure;
    const pid_t child = std::get<pid_t>(spawned);
    closeNow(channels.input[0]);
    closeNow(channels.output[1]);
    ::fcntl(channels.input[1], F_SETFL, O_NONBLOCK);
    ::fcntl(channels.output[0], F_SETFL, O_NONBLOCK);
    PendingInput pending(input);
    if (pending.isEmpty())
        closeNow(channels.input[1]);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait.limit;
    const Clock::time_point patience = Clock::now() + std::chrono::milliseconds(100);
    QByteArray output;
    for (;;) {
        pollfd fds[2] = {{channels.output[0], POLLIN, 0}, {channels.input[1], POLLOUT, 0}};
        const int count = channels.input[1] >= 0 ? 2 : 1;
        const int ready = ::poll(fds, nfds_t(count), 5);
        if (ready < 0 && errno != EINTR)
            break;
        // A program that stops reading early has said all it will: its answer tells why.
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))
            && (!pending.send(channels.input[1]) || pending.isEmpty()))
            closeNow(channels.input[1]);
        pollfd &said = fds[0];
        if (said.revents & (POLLIN | POLLHUP | POLLERR)) {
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
