// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// One run of the writer: `input` on its standard input (from a file, so that a run killed while reading
// it stalls nobody), its answer collected from a pipe. The run has a process group of its own, so that a
// kill reaches the writer also when it runs as another account through runuser.
class WriterRun
{
public:
    // HeldBack: the answer's pipe is full before the run starts, so that the writer, done with its work,
    // waits in the write of its answer until finish() reads: its counters can then be read.
    enum class Answering { Free, HeldBack };

    // `scratch`: a folder for the input's file; `account`: empty for this process's own;
    // `fileSizeLimit`: the largest file the run may write (RLIMIT_FSIZE), or -1.
    WriterRun(const QString &program, const QByteArray &input, const QString &scratch, const QString &account = {},
        Answering answering = Answering::Free, qint64 fileSizeLimit = -1);
    ~WriterRun();
    WriterRun(const WriterRun &) = delete;
    WriterRun &operator=(const WriterRun &) = delete;

    bool started() const { return m_pid > 0; }
    // Waits for the run's end; its answer.
    QByteArray finish();
    void kill();
    // Whether the run has ended, without waiting.
    bool hasEnded();

    // With Answering::HeldBack: waits until the writer writes its answer, and gives how many bytes it has
    // read from files and its standard input in all (the kernel's count, rchar); -1 when it cannot tell.
    qint64 bytesReadBeforeAnswering() const;

private:
    pid_t m_pid = -1;
    int m_answer = -1;
    qint64 m_filler = 0;
    int m_status = -1;
};
