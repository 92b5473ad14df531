// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/runprogram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

class TestRunProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data();
    void runs();
};

void TestRunProgram::runs_data()
{
    // A shell script as the program (its environment is empty: commands by their full path), a piece size
    // of the input given in three pieces, the wait's limit, and the output or the failure it gives.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("error");
    const int ok = -1;
    const int notStarted = int(RunFailure::Kind::NotStarted);
    const int noAnswer = int(RunFailure::Kind::NoAnswer);

    QTest::newRow("every piece read, in order") << u"exec /bin/cat"_s << 1500000 << 30000 << QByteArray() << ok << 0;
    QTest::newRow("any exit status") << u"echo said; exit 3"_s << 10 << 30000 << QByteArray("said\n") << ok << 0;
    QTest::newRow("input not read at all")
        << u"exec 0<&-; echo said"_s << 4000000 << 30000 << QByteArray("said\n") << ok << 0;
    QTest::newRow("ended by a signal") << u"kill -9 $$"_s << 10 << 30000 << QByteArray() << noAnswer << 0;
    QTest::newRow("still running at the limit")
        << u"exec /bin/sleep 60"_s << 10 << 300 << QByteArray() << noAnswer << ETIMEDOUT;
    QTest::newRow("output closed, still running at the limit")
        << u"exec >&-; exec /bin/sleep 60"_s << 10 << 300 << QByteArray() << noAnswer << ETIMEDOUT;
    QTest::newRow("missing program") << QString() << 10 << 30000 << QByteArray() << notStarted << ENOENT;
}

void TestRunProgram::runs()
{
    // Guards against a run that loses or reorders pieces of its input, a caller ended by SIGPIPE (or left
    // with one pending) when the program stops reading, an answer taken from a program killed on the way,
    // and a caller that waits past the limit for a program that closed its output but runs on.
    QFETCH(QString, script);
    QFETCH(int, pieceSize);
    QFETCH(int, limitMs);
    QFETCH(QByteArray, output);
    QFETCH(int, failure);
    QFETCH(int, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"program"_s);
    if (!script.isNull()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script.toUtf8() + '\n');
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray pieces[] = {QByteArray(pieceSize, 'a'), QByteArray(pieceSize, 'b'), QByteArray(pieceSize, 'c')};
    if (failure == -1 && output.isEmpty())
        output = pieces[0] + pieces[1] + pieces[2];

    LockWait wait;
    wait.limit = std::chrono::milliseconds(limitMs);
    QElapsedTimer timer;
    timer.start();
    const auto ran = RunProgram(program, {pieces[0], pieces[1], pieces[2]}, wait);
    if (failure == -1) {
        QVERIFY(std::holds_alternative<QByteArray>(ran));
        QCOMPARE(std::get<QByteArray>(ran), output);
    } else {
        QVERIFY(std::holds_alternative<RunFailure>(ran));
        QCOMPARE(int(std::get<RunFailure>(ran).kind), failure);
        QCOMPARE(std::get<RunFailure>(ran).error, error);
    }
    // Well short of the 60 s that the sleeping programs would keep a caller that waits for their end.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    sigset_t pending;
    QCOMPARE(::sigpending(&pending), 0);
    QVERIFY(!::sigismember(&pending, SIGPIPE));
}

QTEST_GUILESS_MAIN(TestRunProgram)
#include "tst_runprogram.moc"
