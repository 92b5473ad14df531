// Two programs that share one records log and save it at the same moments: the log must always hold
// one whole save of one of them, never the bytes of both interleaved. GAMES_STRESS_SECONDS sets how
// long they race (5 s unless told).

#include "savecontents.h"
#include "saveloopprocess.h"
#include "tempappfolder.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString SaveLoop = QString::fromLocal8Bit(SAVELOOP_PROGRAM);

int secondsToRun()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("GAMES_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 5;
}
} // namespace

class TestConcurrentSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoSaversNeverInterleave();
};

void TestConcurrentSave::twoSaversNeverInterleave()
{
    // Guards against saves that write the shared log in place, so that two programs saving at once
    // leave a file with pieces of both, or cut one short with the other's truncation.
    // The first program saves contents 0 and 1 in turn, the second 2 and 3.
    QList<QByteArray> expected;
    for (int variant = 0; variant < 4; ++variant)
        expected.append(SaveContents::FileBytes(variant));
    const TempAppFolder folder(expected[0]);

    SaveLoopProcess first(SaveLoop, {folder.Path(), u"0"_s, u"1"_s});
    SaveLoopProcess second(SaveLoop, {folder.Path(), u"2"_s, u"3"_s});
    QVERIFY(first.WaitForMark('r', 30'000));
    QVERIFY(second.WaitForMark('r', 30'000));

    int reads = 0;
    int changes = 0;
    QSet<int> seen;
    int last = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < secondsToRun() * 1000) {
        const QByteArray bytes = folder.LogBytes();
        const int variant = int(expected.indexOf(bytes));
        ++reads;
        QVERIFY2(variant >= 0,
            qPrintable(u"read %1: the log holds %2 bytes that are no whole save of either program"_s.arg(reads).arg(
                bytes.size())));
        seen.insert(variant);
        changes += variant != last;
        last = variant;
        first.ReadMarks();
        second.ReadMarks();
    }
    QVERIFY2(first.Kill(), "the first program stopped saving: a save failed");
    QVERIFY2(second.Kill(), "the second program stopped saving: a save failed");
    QVERIFY(expected.contains(folder.LogBytes()));

    const qsizetype firstSaves = first.Marks().count('d');
    const qsizetype secondSaves = second.Marks().count('d');
    qInfo("%lld and %lld saves at once, %d reads of the log, %d changes seen, all whole", qlonglong(firstSaves),
        qlonglong(secondSaves), reads, changes);
    // Both must have been seen in the file, or the two did not really race.
    QVERIFY(seen.contains(0) || seen.contains(1));
    QVERIFY(seen.contains(2) || seen.contains(3));
}

QTEST_GUILESS_MAIN(TestConcurrentSave)
#include "tst_concurrentsave.moc"
