// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The writer killed with SIGKILL at random moments of an append and of a whole write, hundreds of times:
// the log is always the one before or the one after, and a cut append is completed by the next save.
// As root, in the package's layout: the runs that are killed are root's and one account's, the next
// save another account's. GAMES_STRESS_SECONDS sets how long the kills go on in all (10 s unless told),
// half for each kind of write.

#include "logwriter/protocol.h"
#include "tests/logwriter/writerfolder.h"
#include "tests/logwriter/writerrun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace LogWriter;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LogWriter::Operation)

namespace
{
const QString Killed = u"tessmir-a"_s;
const QString Next = u"tessmir-b"_s;

int StressSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("GAMES_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 10;
}

// Whole lines of records, `size` bytes or a little more.
QByteArray Records(QRandomGenerator &random, qint64 size)
{
    QByteArray text;
    while (text.size() < size)
        text += "Игрок " + QByteArray::number(random.generate() % 100000) + " 05.01.2027\r\n";
    return text;
}

QByteArray TextOf(const Request &request)
{
    return QByteArray::fromStdString(FormatRequest(request));
}
} // namespace

class TestWriterCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killed_data();
    void killed();

private:
    bool m_asAccounts = false;
};

void TestWriterCrash::initTestCase()
{
    m_asAccounts = ::geteuid() == 0;
    if (m_asAccounts) {
        QVERIFY(WriterFolder::MakeAccount(Killed));
        QVERIFY(WriterFolder::MakeAccount(Next));
        m_asAccounts = WriterFolder().reachableBy(Killed);
        if (!m_asAccounts)
            qInfo("the temporary folder lies where other accounts cannot enter (TMPDIR): every run is root's");
    } else {
        qInfo("not root: every run is this account's own, in a folder of its own");
    }
}

void TestWriterCrash::killed_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("append") << Operation::Append;
    QTest::newRow("whole write") << Operation::Whole;
}

void TestWriterCrash::killed()
{
    // Guards against a torn log after a kill, a cut append that stays cut (or that only the same player
    // could complete), a retry that writes twice, and a kill that leaves the folder unusable.
    QFETCH(Operation, operation);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    if (m_asAccounts)
        QVERIFY(folder.makeShared());
    QRandomGenerator random(QRandomGenerator::global()->generate());
    folder.writeLog(Records(random, 100'000));

    // How long an undisturbed run takes, so that the kills spread over all of one.
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < 5; ++n) {
        const QByteArray bytes
            = operation == Operation::Append ? Records(random, 200'000) : folder.log().mid(40) + Records(random, 100);
        QCOMPARE(folder.run(WriterFolder::RequestFor(operation, folder.logState(), bytes))->outcome, Outcome::Written);
    }
    const qint64 runNs = clock.nsecsElapsed() / 5;

    int before = 0;
    int after = 0;
    int cut = 0;
    const qint64 budgetMs = qint64(StressSeconds()) * 500;
    clock.restart();
    for (int round = 0; clock.elapsed() < budgetMs || round < 200; ++round) {
        // Far from the limit, where a save would trim the log instead.
        if (folder.log().size() > 16'000'000)
            folder.writeLog(Records(random, 100'000));
        const QByteArray old = folder.log();
        const auto known = folder.logState();
        // Appends of a record, and mostly of megabytes, so that kills land inside the write; whole writes
        // of a log with its first line changed.
        const qint64 size = random.bounded(4) ? 1'000'000 + random.bounded(3'000'000) : random.bounded(1000);
        const QByteArray bytes = operation == Operation::Append
            ? Records(random, size)
            : "Другой 1 01.01.2027\r\n" + old.mid(old.indexOf("\r\n") + 2) + Records(random, 100);
        const Request request = WriterFolder::RequestFor(operation, known, bytes);
        const QByteArray wanted = operation == Operation::Append ? old + bytes : bytes;
        {
            const QString account = m_asAccounts && round % 2 ? Killed : QString();
            WriterRun run(folder.program(), TextOf(request), folder.path(), account);
            QVERIFY(run.started());
            // Every other append is killed once its bytes begin to reach the log, a moment later, so
            // that many land inside the write.
            if (operation == Operation::Append && round % 2 == 0) {
                const QString log = folder.scoreFile(u"rek.log"_s);
                while (QFileInfo(log).size() <= old.size() && !run.hasEnded()) { }
                std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(1000)));
            } else {
                std::this_thread::sleep_for(std::chrono::nanoseconds(random.bounded(qint64(runNs * 13 / 10))));
            }
            run.kill();
            run.finish();
        }

        const QByteArray killedAt = folder.log();
        if (operation == Operation::Whole) {
            QVERIFY2(killedAt == old || killedAt == wanted, qPrintable(u"round %1: a torn log"_s.arg(round)));
        } else {
            QVERIFY2(killedAt.startsWith(old) && wanted.startsWith(killedAt),
                qPrintable(u"round %1: the log is not the old one with a part of the append"_s.arg(round)));
        }
        (killedAt == old ? before : killedAt == wanted ? after : cut) += 1;

        // The next save, another account's: it completes a cut append before it finds that its game has
        // not seen the log.
        const auto next = folder.run(
            WriterFolder::RequestFor(Operation::Append, std::nullopt, "x\r\n"), m_asAccounts ? Next : QString());
        QVERIFY(next);
        QCOMPARE(next->outcome, Outcome::Changed);
        const QByteArray settled = folder.log();
        QVERIFY2(settled == old || settled == wanted, qPrintable(u"round %1: a cut append stayed cut"_s.arg(round)));
        if (killedAt != old)
            QCOMPARE(settled, wanted);

        // The game, which got no answer, asks again: written once.
        const auto retry = folder.run(request);
        QVERIFY(retry);
        if (operation == Operation::Whole && settled == wanted && retry->outcome == Outcome::Changed)
            QVERIFY(retry->log == folder.logState()); // killed after the swap, before the id was kept
        else
            QCOMPARE(retry->outcome, Outcome::Written);
        QCOMPARE(folder.log(), wanted);
        QVERIFY(folder.copies().size() <= 20);
    }
    qInfo("%d kills left the log as it was, %d as it was to be, %d with an append cut", before, after, cut);
}

QTEST_GUILESS_MAIN(TestWriterCrash)
#include "tst_writercrash.moc"
