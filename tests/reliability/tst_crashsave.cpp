// Saves of the records log killed with SIGKILL at random moments, several hundred times: after each
// kill the log must hold one whole save, the older or the newer, never a part of one, nothing, or a
// mix. GAMES_STRESS_SECONDS sets how long the kills go on (20 s unless told).

#include "savecontents.h"
#include "saveloopprocess.h"
#include "tempappfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
const QString SaveLoop = QString::fromLocal8Bit(SAVELOOP_PROGRAM);

int secondsToRun()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("GAMES_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 20;
}

QStringList strayFiles(const QString &rekFolder)
{
    QStringList entries
        = QDir(rekFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeOne(u"rek.log"_s);
    return entries;
}
} // namespace

class TestCrashSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOneWholeSave();
};

void TestCrashSave::killedSaveLeavesOneWholeSave()
{
    // Guards against a save that truncates the log or writes it in place, so that a kill on the way
    // leaves it empty, cut short or half old and half new.
    const QByteArray expected[2] = {SaveContents::FileBytes(0), SaveContents::FileBytes(1)};
    const TempAppFolder folder(expected[0]);
    const QString rek = folder.Path() + u"/rek"_s;
    const QStringList arguments {folder.Path(), u"0"_s, u"1"_s};

    // How long one save takes here, so that the kills are spread over a few saves.
    qint64 saveNs = 0;
    {
        SaveLoopProcess run(SaveLoop, arguments + QStringList {u"20"_s});
        QVERIFY2(run.WaitForMark('r', 30'000), "the save driver did not start");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(run.WaitForExit(60'000), 0);
        saveNs = timer.nsecsElapsed() / 20;
    }
    QCOMPARE(folder.LogBytes(), expected[1]);
    qInfo("one save of %lld bytes takes %.2f ms", qlonglong(expected[1].size()), double(saveNs) / 1e6);

    QRandomGenerator random(QRandomGenerator::global()->generate());
    const qint64 spreadNs = 3 * saveNs;
    int kills = 0;
    int insideSave = 0;
    int olderKept = 0;
    int strays = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 budgetMs = qint64(secondsToRun()) * 1000;
    while (clock.elapsed() < budgetMs) {
        SaveLoopProcess run(SaveLoop, arguments);
        QVERIFY(run.Started());
        QVERIFY2(run.WaitForMark('r', 30'000), "the save driver did not start");
        std::this_thread::sleep_for(std::chrono::nanoseconds(qint64(random.bounded(double(spreadNs)))));
        run.Kill();
        ++kills;

        // The marks say where the kill landed: after an "s" with no "d", inside SaveRecords.
        const QByteArray &marks = run.Marks();
        const qsizetype started = marks.count('s');
        const qsizetype done = marks.count('d');
        const bool inSave = started > done;
        insideSave += inSave;

        const QByteArray bytes = folder.LogBytes();
        const bool whole = bytes == expected[0] || bytes == expected[1];
        QVERIFY2(whole,
            qPrintable(u"kill %1 (%2 saves started, %3 done): the log holds %4 bytes, not one whole save of %5 or %6"_s
                           .arg(kills)
                           .arg(started)
                           .arg(done)
                           .arg(bytes.size())
                           .arg(expected[0].size())
                           .arg(expected[1].size())));
        // Save number k (from 0) writes content k % 2; the one in progress is number started - 1.
        if (inSave && bytes != expected[(started - 1) % 2])
            ++olderKept;

        // A kill between the moment the new file gets a name beside the log and its rename leaves it
        // there: harmless, but it would pile up over many kills, so it is counted and cleared.
        const QStringList stray = strayFiles(rek);
        strays += int(stray.size());
        for (const QString &name : stray)
            QFile::remove(rek + u'/' + name);
    }
    qInfo("%d kills survived in %.1f s, %d inside a save (the older save kept after %d of them), "
          "%d temporary files left behind",
        kills, double(clock.elapsed()) / 1000, insideSave, olderKept, strays);
    QVERIFY2(insideSave >= 20, "too few kills landed inside a save to show anything");
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
