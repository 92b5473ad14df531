// Saves of the records log killed with SIGKILL at random moments, several hundred times: after each
// kill the log must hold one whole save, the older or the newer, never a part of one, nothing, or a
// mix. GAMES_STRESS_SECONDS sets how long the kills go on in all (20 s unless told).

#include "playerfolder.h"
#include "savecontents.h"
#include "saveloopprocess.h"
#include "tempappfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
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

// Whether the log is a save in place that a kill tore: the new content up to some byte, the old one
// from there on, as long as the file was then.
bool isTorn(const QByteArray &bytes, const QByteArray &newer, const QByteArray &older)
{
    const qsizetype common = std::min(bytes.size(), newer.size());
    const qsizetype cut = std::mismatch(bytes.begin(), bytes.begin() + common, newer.begin()).first - bytes.begin();
    return bytes.size() == std::max(older.size(), cut) && bytes.mid(cut) == older.mid(cut, bytes.size() - cut);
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
    void killedSaveLeavesOneWholeSave_data();
    void killedSaveLeavesOneWholeSave();
};

void TestCrashSave::killedSaveLeavesOneWholeSave_data()
{
    QTest::addColumn<bool>("playerFolder");
    QTest::addColumn<int>("second"); // the content saved in turn with content 0
    QTest::addColumn<bool>("tornAllowed");

    QTest::newRow("folder the player may write") << false << 1 << false;
    // A shared installation where rek belongs to root: no file can be made beside the log, which is
    // written in place. A record added at the end still leaves one whole save after any kill; a text
    // changed in front of its end can be torn by a kill, which no writing in place can prevent: the
    // log then holds the new save up to some byte and the old one from there, and nothing worse.
    QTest::newRow("folder the player may not write, a record added") << true << 4 << false;
    QTest::newRow("folder the player may not write, the text changed") << true << 1 << true;
}

void TestCrashSave::killedSaveLeavesOneWholeSave()
{
    // Guards against a save that truncates the log or writes it in place, so that a kill on the way
    // leaves it empty, cut short or half old and half new.
    QFETCH(bool, playerFolder);
    QFETCH(int, second);
    QFETCH(bool, tornAllowed);

    const QByteArray expected[2] = {SaveContents::FileBytes(0), SaveContents::FileBytes(second)};
    const TempAppFolder folder(expected[0]);
    const QString rek = folder.Path() + u"/rek"_s;
    std::optional<PlayerFolder> player;
    if (playerFolder) {
        player.emplace(folder.Path());
        if (!player->Problem().isEmpty())
            QSKIP(qPrintable(player->Problem()));
    }
    const QStringList arguments {folder.Path(), u"0"_s, QString::number(second)};
    const auto command = [&](const QStringList &extra = {}) {
        return player ? player->Command(SaveLoop, arguments + extra) : QStringList {SaveLoop} + arguments + extra;
    };

    // How long one save takes here, so that the kills are spread over a few saves.
    qint64 saveNs = 0;
    {
        SaveLoopProcess run(command({u"20"_s}));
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
    int torn = 0;
    QElapsedTimer clock;
    clock.start();
    // Of the time given, the first row takes three fifths, the rows of the shared installation a fifth each.
    const qint64 budgetMs = qint64(secondsToRun()) * (playerFolder ? 200 : 600);
    QByteArray before = folder.LogBytes();
    while (clock.elapsed() < budgetMs) {
        SaveLoopProcess run(command());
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
        // The save in progress is number started - 1 (from 0), of content (started - 1) % 2, over the
        // log as the save before it in this run left it, or as the last run left it.
        const QByteArray &older = started >= 2 ? expected[(started - 2) % 2] : before;
        const bool tornSave = !whole && tornAllowed && inSave && isTorn(bytes, expected[(started - 1) % 2], older);
        torn += tornSave;
        QVERIFY2(whole || tornSave,
            qPrintable(u"kill %1 (%2 saves started, %3 done): the log holds %4 bytes, not one whole save of %5 or %6"_s
                           .arg(kills)
                           .arg(started)
                           .arg(done)
                           .arg(bytes.size())
                           .arg(expected[0].size())
                           .arg(expected[1].size())));
        if (inSave && bytes != expected[(started - 1) % 2])
            ++olderKept;
        before = bytes;

        // A kill between the moment the new file gets a name beside the log and its rename leaves it
        // there: harmless, but it would pile up over many kills, so it is counted and cleared.
        const QStringList stray = strayFiles(rek);
        strays += int(stray.size());
        for (const QString &name : stray)
            QFile::remove(rek + u'/' + name);
    }
    qInfo("%d kills survived in %.1f s, %d inside a save (the older save kept after %d of them, torn by %d), "
          "%d temporary files left behind",
        kills, double(clock.elapsed()) / 1000, insideSave, olderKept - torn, torn, strays);
    QVERIFY2(insideSave >= 20, "too few kills landed inside a save to show anything");
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
