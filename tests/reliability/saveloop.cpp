// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// rek_saveloop MODE FOLDER HOME ...: the real save of the records log of the application folder FOLDER,
// through the writer beside it, again and again, in a process of its own that the tests kill or stop.
// HOME is the home whose test data folder (QStandardPaths' test mode) holds the records of failed saves,
// so that no run touches the real home and every test has a data folder of its own.
//
//   whole FOLDER HOME FIRST SECOND [COUNT [PAUSE]]
//       replaces the whole log with the contents FIRST and SECOND (numbers of SaveContents) in turn;
//   append FOLDER HOME TAG LARGEST [COUNT [VIEW [PAUSE]]]
//       as a records window that stays open: loads the log once, then adds record after record
//       (SaveContents::Record(TAG, n, LARGEST)) and saves each, handing over only what it added and
//       taking in what other programs added meanwhile; on SIGTERM it ends after the save under way
//       and writes its text, in Windows-1251, to the file VIEW;
//
// COUNT saves (0: until killed or stopped), and between two saves a wait of up to PAUSE microseconds,
// at random, as a player plays the next game, so that the lock is free now and then. It tells the
// process that watches it how far it got, one byte at a time on its standard output: "r" once it is
// ready to save, "s" as a save starts and "d" once it has returned. A save that reports a failure ends
// the loop with exit code 3, a failed load with 4. The driver leads a process group of its own, so that
// a test can kill it together with the writer that it runs.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordsfile.h"
#include "tests/reliability/savecontents.h"
#include "tests/support/windowdouble.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

void mark(char c)
{
    // Unbuffered, so that a kill right after a save still leaves its mark in the pipe.
    while (::write(STDOUT_FILENO, &c, 1) < 0) { }
}

int failed(const char *what, long i, const FileError &error, int code)
{
    std::fprintf(stderr, "%s %ld failed: %s: %s\n", what, i, qPrintable(error.path), qPrintable(error.reason));
    return code;
}

// The wait between two saves.
class Pause
{
public:
    explicit Pause(long longest) : m_longest(longest), m_random(std::random_device {}()) { }

    void operator()()
    {
        if (m_longest > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(long(m_random() % (unsigned long)(m_longest + 1))));
    }

private:
    long m_longest;
    std::minstd_rand m_random;
};

int saveWhole(const QString &first, const QString &second, long count, Pause pause)
{
    const QString texts[2] = {first, second};
    mark('r');
    for (long i = 0; count == 0 || i < count; ++i) {
        mark('s');
        if (const auto failure = SaveWholeText(texts[i % 2]))
            return failed("save", i, *failure, 3);
        mark('d');
        pause();
    }
    return 0;
}

int appendRecords(char tag, int largest, long count, const QString &view, Pause pause)
{
    struct sigaction action {
    };
    action.sa_handler = requestStop;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);

    WindowDouble window;
    if (const auto failure = window.load())
        return failed("load", 0, *failure, 4);
    mark('r');
    for (long i = 0; (count == 0 || i < count) && !stopRequested; ++i) {
        const QString record = SaveContents::Record(tag, int(i), largest);
        mark('s');
        window.append(record);
        if (const auto failure = window.save().error)
            return failed("save", i, *failure, 3);
        mark('d');
        pause();
    }
    if (!view.isEmpty()) {
        QFile file(view);
        const QByteArray &bytes = window.text();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 5;
    }
    return 0;
}

int usage()
{
    std::fputs("usage: rek_saveloop whole FOLDER HOME FIRST SECOND [COUNT [PAUSE]]\n"
               "       rek_saveloop append FOLDER HOME TAG LARGEST [COUNT [VIEW [PAUSE]]]\n",
        stderr);
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return usage();
    const char *mode = argv[1];
    ::setpgid(0, 0);
    // The data folder is HOME's test folder of this program, whoever runs it.
    qputenv("HOME", argv[3]);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(u"rek_saveloop"_s);
    OverrideAppFolder(QString::fromLocal8Bit(argv[2]));

    const auto number = [&](int i) {
        return argc > i ? std::atol(argv[i]) : 0L;
    };
    if (std::strcmp(mode, "whole") == 0 && argc >= 6)
        return saveWhole(SaveContents::Text(std::atoi(argv[4])), SaveContents::Text(std::atoi(argv[5])), number(6),
            Pause(number(7)));
    if (std::strcmp(mode, "append") == 0 && argc >= 6 && std::strlen(argv[4]) == 1)
        return appendRecords(argv[4][0], std::atoi(argv[5]), number(6),
            argc > 7 ? QString::fromLocal8Bit(argv[7]) : QString(), Pause(number(8)));
    return usage();
}
