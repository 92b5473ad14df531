// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/runprogram.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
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
    // The child's process descriptor, readable once it has ended.
    int ending = -1;
    ~Channels()
    {
        for (const int fd : {input[0], input[1], output[0], output[1], ending}) {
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
    // The mask as it was, for a program started meanwhile.
    const sigset_t &before() const { return m_before; }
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

std::variant<pid_t, RunFailure> spawn(const QByteArray &program, Channels &channels, const sigset_t &mask)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channels.input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, channels.output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    char *environment[] = {nullptr};
    // The program starts with the caller's signal mask from before SIGPIPE was held back.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    ::posix_spawnattr_setsigmask(&attributes, &mask);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, program.constData(), &actions, &attributes, argv, environment);
    ::posix_spawnattr_destroy(&attributes);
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

// Whether the child has ended, without waiting; its status then.
std::optional<int> endedNow(pid_t child)
{
    int status = 0;
    pid_t ended = -1;
    do {
        ended = ::waitpid(child, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == child)
        return status;
    // Not a child of ours any more (reaped elsewhere): nothing to wait for, and nothing it said is sure.
    if (ended < 0)
        return 0x7f;
    return std::nullopt;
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
    auto spawned = spawn(QFile::encodeName(path), channels, held.before());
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

    // The child's end is waited for as its output is: a program that closes its output and goes on
    // running is killed at the limit all the same. Without a process descriptor (a kernel before 5.3),
    // its end is waited for once its output has ended.
    channels.ending = int(::syscall(SYS_pidfd_open, child, 0));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait.limit;
    const Clock::time_point patience = Clock::now() + std::chrono::milliseconds(100);
    QByteArray output;
    std::optional<int> status;
    while (channels.output[0] >= 0 || !status) {
        if (channels.output[0] < 0 && channels.ending < 0) {
            status = endedByItself(child) ? 0 : 0x7f;
            break;
        }
        pollfd fds[3]
            = {{channels.output[0], POLLIN, 0}, {channels.ending, POLLIN, 0}, {channels.input[1], POLLOUT, 0}};
        const int ready = ::poll(fds, channels.input[1] >= 0 ? 3 : 2, 5);
        if (ready < 0 && errno != EINTR)
            break;
        // A program that stops reading early has said all it will: its answer tells why.
        if (channels.input[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))
            && (!pending.send(channels.input[1]) || pending.isEmpty()))
            closeNow(channels.input[1]);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = ::read(channels.output[0], buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                closeNow(channels.output[0]);
        }
        if (!status && (fds[1].revents & POLLIN))
            status = endedNow(child);
        if (Clock::now() >= deadline)
            break;
        // Only a program that keeps the caller waiting (another program's save ahead of it) lets the
        // caller's events through: a save that is over at once changes nothing of what the windows do.
        if (ready == 0 && wait.whileWaiting && Clock::now() >= patience)
            wait.whileWaiting();
    }
    if (!status) {
        ::kill(child, SIGKILL);
        endedByItself(child);
        return RunFailure {RunFailure::Kind::NoAnswer, ETIMEDOUT};
    }
    if (!WIFEXITED(*status))
        return RunFailure {RunFailure::Kind::NoAnswer, 0};
    return output;
}
