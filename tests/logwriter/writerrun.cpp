// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/logwriter/writerrun.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

WriterRun::WriterRun(const QString &program, const QByteArray &input, const QString &scratch, const QString &account,
    Answering answering, qint64 fileSizeLimit)
{
    QTemporaryFile request(scratch + QStringLiteral("/request-XXXXXX"));
    if (!request.open() || request.write(input) != input.size() || !request.flush())
        return;
    const int in = ::open(QFile::encodeName(request.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    int pipe[2] = {-1, -1};
    if (in < 0 || ::pipe2(pipe, O_CLOEXEC) != 0) {
        if (in >= 0)
            ::close(in);
        return;
    }
    if (answering == Answering::HeldBack) {
        const int flags = ::fcntl(pipe[1], F_GETFL);
        ::fcntl(pipe[1], F_SETFL, flags | O_NONBLOCK);
        const QByteArray filler(4096, 'f');
        for (ssize_t written = 0; (written = ::write(pipe[1], filler.constData(), filler.size())) > 0;)
            m_filler += written;
        ::fcntl(pipe[1], F_SETFL, flags);
    }
    const QByteArray path = QFile::encodeName(program);
    const QByteArray user = account.toLocal8Bit();
    const QByteArray limit = "--fsize=" + QByteArray::number(fileSizeLimit);
    std::vector<char *> argv;
    if (!account.isEmpty()) {
        for (const char *word : {"/usr/sbin/runuser", "-u", user.constData(), "--"})
            argv.push_back(const_cast<char *>(word));
    }
    if (fileSizeLimit >= 0) {
        for (const char *word : {"/usr/bin/prlimit", limit.constData(), "--"})
            argv.push_back(const_cast<char *>(word));
    }
    argv.push_back(const_cast<char *>(path.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    if (::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        m_pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(in);
    ::close(pipe[1]);
    m_answer = pipe[0];
}

WriterRun::~WriterRun()
{
    if (m_pid > 0 && m_status < 0) {
        kill();
        finish();
    }
    if (m_answer >= 0)
        ::close(m_answer);
}

void WriterRun::kill()
{
    if (m_pid > 0)
        ::kill(-m_pid, SIGKILL);
}

QByteArray WriterRun::finish()
{
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        const ssize_t read = ::read(m_answer, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        answer.append(buffer, read);
    }
    int status = 0;
    while (m_pid > 0 && ::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    return answer.mid(m_filler);
}

bool WriterRun::hasEnded()
{
    if (m_status >= 0 || m_pid <= 0)
        return true;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_status = status;
    return true;
}

qint64 WriterRun::bytesReadBeforeAnswering() const
{
    const QByteArray proc = "/proc/" + QByteArray::number(m_pid);
    // The system call that it waits in: write (1) on its standard output (0x1).
    for (;;) {
        QFile stat(QString::fromLatin1(proc + "/stat"));
        if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
            return -1;
        QFile call(QString::fromLatin1(proc + "/syscall"));
        if (!call.open(QIODevice::ReadOnly))
            return -1;
        if (call.readAll().startsWith("1 0x1 "))
            break;
        ::usleep(1000);
    }
    QFile io(QString::fromLatin1(proc + "/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}
