// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// One running rek_saveloop, started without a shell (directly, or through setpriv as another user),
// with its marks ("r", "s", "d") read from a pipe.
// The destructor kills and reaps a process that is still running, so that no test leaves one behind.
class SaveLoopProcess
{
public:
    // The program first, then its arguments.
    explicit SaveLoopProcess(const QStringList &command);
    ~SaveLoopProcess();
    SaveLoopProcess(const SaveLoopProcess &) = delete;
    SaveLoopProcess &operator=(const SaveLoopProcess &) = delete;

    bool started() const { return m_pid > 0; }

    // Reads marks until the given one arrives; false when the process ends first or the time runs out.
    bool waitForMark(char mark, int timeoutMs);
    // The same until `count` of that mark have arrived since the start.
    bool waitForMarks(char mark, qsizetype count, int timeoutMs);

    // Reads the marks that have arrived, without waiting.
    void readMarks() { readAvailable(); }

    // Kills with SIGKILL, reaps, and reads the marks that were left in the pipe. False when the
    // process had already ended by itself.
    bool kill();

    // Asks the process to end (SIGTERM), which an append loop does after the save under way.
    void stop();

    // Waits for a process that ends by itself; its exit code, or -1 when it was killed or timed out.
    int waitForExit(int timeoutMs);

    // Every mark read so far.
    const QByteArray &marks() const { return m_marks; }

private:
    void readAvailable();
    void reap();

    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_status = 0;
    QByteArray m_marks;
};

// How long one save of the command takes here, alone, in nanoseconds: the mean of the `count` saves that
// it makes from the moment it is ready; nothing when the driver did not start or failed.
std::optional<qint64> SaveTimeNs(const QStringList &command, int count);
