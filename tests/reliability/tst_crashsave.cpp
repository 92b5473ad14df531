// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Saves of the records log killed with SIGKILL at random moments, several hundred times. After a kill
// in a whole save the log must hold one whole save, the older or the newer, never a part of one, nothing,
// or a mix (where it is rewritten in place, it may be torn, and the next start names a copy of its old
// content); after a kill in the append of a record, and the next start of the program, the log must hold
// every record whose save began or ended, each whole, and no part of one. GAMES_STRESS_SECONDS sets how
// long the kills go on in all (20 s unless told): three tenths for whole saves and three for appends,
// two tenths each for the same in a records folder the player may not write.

#include "platform/cp1251.h"
#include "tests/reliability/driverfolder.h"
#include "tests/reliability/savecontents.h"
#include "tests/reliability/saveloopprocess.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
const QString SaveLoop = QString::fromLocal8Bit(SAVELOOP_PROGRAM);

// The kills inside a save that show something; a slow machine goes on past the time given until it has
// them, for 40 s at most.
constexpr int EnoughInside = 20;
constexpr qint64 SlowMachineMs = 40'000;

QStringList StrayFiles(const QString &rekFolder)
{
    QStringList entries
        = QDir(rekFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeOne(u"rek.log"_s);
    return entries;
}

// The kills of one test, one save driver after another: how long they go on (the test's tenths of the
// time given, and on a slow machine past it, for 40 s at most, until enough landed inside a save), when
// each comes, and how many landed inside a save.
class KillRun
{
public:
    KillRun(int tenths, qint64 saveNs)
        : m_budgetMs(qint64(StressSeconds(20)) * 100 * tenths)
        , m_spreadNs(3 * saveNs)
        , m_random(QRandomGenerator::global()->generate())
    {
        m_clock.start();
    }

    bool goesOn() const
    {
        return m_clock.elapsed() < m_budgetMs || (m_insideSave < EnoughInside && m_clock.elapsed() < SlowMachineMs);
    }

    // Waits a random time of up to three saves, so that the kills land anywhere in a save and between two.
    void waitAtRandom()
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(qint64(m_random.bounded(double(m_spreadNs)))));
    }

    // Kills the driver. Its marks say where the kill landed: after an "s" with no "d", inside SaveRecords.
    void kill(SaveLoopProcess &driver)
    {
        driver.kill();
        ++m_kills;
        m_insideSave += driver.marks().count('s') > driver.marks().count('d');
    }

    int kills() const { return m_kills; }
    int insideSave() const { return m_insideSave; }
    bool enoughInside() const { return m_insideSave >= EnoughInside; }
    double seconds() const { return double(m_clock.elapsed()) / 1000; }

private:
    QElapsedTimer m_clock;
    qint64 m_budgetMs;
    qint64 m_spreadNs;
    QRandomGenerator m_random;
    int m_kills = 0;
    int m_insideSave = 0;
};

// Whether the log is a rewrite in place that a kill tore: the new content up to some byte, the old one
// from there on, as long as the file was then.
bool IsTorn(const QByteArray &bytes, const QByteArray &newer, const QByteArray &older)
{
    const qsizetype common = std::min(bytes.size(), newer.size());
    const qsizetype cut = std::mismatch(bytes.begin(), bytes.begin() + common, newer.begin()).first - bytes.begin();
    return bytes.size() == std::max(older.size(), cut) && bytes.mid(cut) == older.mid(cut, bytes.size() - cut);
}

// Waits until the file is longer than `size`, looking as often as it can.
bool WaitForGrowth(const QString &path, qint64 size, int timeoutMs)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer timer;
    timer.start();
    struct stat status {
    };
    while (::stat(name.constData(), &status) != 0 || status.st_size <= size) {
        if (timer.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

// The log after the first `count` records of an open window were appended to `start`: each record
// brings its CR LF first, and the window's last save one CR LF after it.
class AppendedLog
{
public:
    AppendedLog(const QByteArray &start, char tag, int largest) : m_start(start), m_tag(tag), m_largest(largest) { }

    QByteArray after(qsizetype count)
    {
        while (qsizetype(m_ends.size()) < count) {
            m_records += Cp1251::Encode(SaveContents::Record(m_tag, int(m_ends.size()), m_largest));
            m_ends.push_back(m_records.size());
        }
        if (count == 0)
            return m_start;
        return m_start + m_records.left(m_ends[std::size_t(count - 1)]) + "\r\n";
    }

private:
    QByteArray m_start;
    char m_tag;
    int m_largest;
    QByteArray m_records;
    std::vector<qsizetype> m_ends;
};
} // namespace

class TestCrashSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOneWholeSave_data();
    void killedSaveLeavesOneWholeSave();
    void killedAppendLeavesWholeRecords_data();
    void killedAppendLeavesWholeRecords();
    void cutShortAppendWaitsForItsLog();
};

void TestCrashSave::killedSaveLeavesOneWholeSave_data()
{
    AddDriverFolderRows("tenths", 3, 2);
}

void TestCrashSave::killedSaveLeavesOneWholeSave()
{
    // Guards against a save that truncates the log or writes it in place with no named copy of the old
    // content, so that a kill on the way leaves it empty, cut short, or half old and half new for good.
    QFETCH(bool, playerFolder);
    QFETCH(int, tenths);

    // In a shared installation, where rek belongs to root, the log is rewritten in place behind a copy of
    // its old content. A kill can tear the log there, which no writing in place can prevent: the log then
    // holds the new save up to some byte and the old one from there, and the next start names the copy.
    const QByteArray expected[2] = {SaveContents::FileBytes(0), SaveContents::FileBytes(1)};
    const DriverFolder drivers(SaveLoop, expected[0], playerFolder);
    if (!drivers.problem().isEmpty())
        QSKIP(qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    const QStringList saves {u"whole"_s, folder.path(), drivers.home(), u"0"_s, u"1"_s};
    const QString copiesList = drivers.home() + u"/copies"_s;

    // How long one save takes here, so that the kills are spread over a few saves.
    const std::optional<qint64> saveNs = SaveTimeNs(drivers.command(saves + QStringList {u"20"_s}), 20);
    QVERIFY2(saveNs, "the save driver failed");
    QCOMPARE(folder.logBytes(), expected[1]);
    qInfo("one save of %lld bytes takes %.2f ms", qlonglong(expected[1].size()), double(*saveNs) / 1e6);

    KillRun killRun(tenths, *saveNs);
    int olderKept = 0;
    int strays = 0;
    int torn = 0;
    int named = 0;
    int partialCopies = 0;
    while (killRun.goesOn()) {
        const QByteArray before = folder.logBytes();
        SaveLoopProcess run(drivers.command(saves));
        QVERIFY(run.started());
        QVERIFY2(run.waitForMark('r', 30'000), "the save driver did not start");
        killRun.waitAtRandom();
        killRun.kill(run);
        const int kills = killRun.kills();
        const qsizetype started = run.marks().count('s');
        const qsizetype done = run.marks().count('d');
        const bool inSave = started > done;

        // Save number k (from 0) writes content k % 2 over the content before it: the log as this run
        // found it for the first, else content (k - 1) % 2. The one in progress is number started - 1.
        const QByteArray &older = started >= 2 ? expected[started % 2] : before;
        const QByteArray bytes = folder.logBytes();
        const bool whole = bytes == expected[0] || bytes == expected[1];
        const bool tornSave = !whole && playerFolder && inSave && IsTorn(bytes, expected[(started - 1) % 2], older);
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

        // A kill between the moment the new file gets a name beside the log and its rename leaves it
        // there; the next replacement removes it, so that none piles up.
        const int stray = int(StrayFiles(drivers.rekFolder()).size());
        strays += stray;
        QVERIFY2(stray <= 1, qPrintable(u"kill %1: %2 files beside the log"_s.arg(kills).arg(stray)));

        if (!playerFolder)
            continue;
        // The next start names the copies of the rewrites that did not finish: a torn log's old content
        // must be among them.
        SaveLoopProcess next(drivers.command({u"recover"_s, folder.path(), drivers.home(), copiesList}));
        QCOMPARE(next.waitForExit(60'000), 0);
        QFile list(copiesList);
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray listed = list.readAll();
        bool olderNamed = false;
        for (const QByteArray &path : listed.split('\n')) {
            if (path.isEmpty())
                continue;
            const QString copy = QFile::decodeName(path);
            const QByteArray content = ContentOf(copy);
            olderNamed = olderNamed || content == older;
            partialCopies += content != expected[0] && content != expected[1];
            ++named;
            QVERIFY(QFile::remove(copy));
        }
        QVERIFY2(!tornSave || olderNamed,
            qPrintable(u"kill %1: the log is torn, and the next start names no copy of its old content"_s.arg(kills)));
        if (tornSave)
            folder.writeLog(expected[0]);
    }
    // One more replacement, which finds and removes what the last kill left.
    folder.writeLog(expected[1]);
    SaveLoopProcess last(drivers.command(saves + QStringList {u"1"_s}));
    QCOMPARE(last.waitForExit(60'000), 0);
    QVERIFY2(StrayFiles(drivers.rekFolder()).isEmpty(),
        qPrintable(u"files beside the log: "_s + StrayFiles(drivers.rekFolder()).join(u", "_s)));
    qInfo("%d kills survived in %.1f s, %d inside a save (the older save kept after %d of them, torn by %d), "
          "%d temporary files left behind, each removed by the next save",
        killRun.kills(), killRun.seconds(), killRun.insideSave(), olderKept - torn, torn, strays);
    if (playerFolder)
        qInfo("the next starts named %d copies of rewrites in place that did not finish, %d of them not a whole log",
            named, partialCopies);
    QVERIFY2(killRun.enoughInside(), "too few kills landed inside a save to show anything");
}

void TestCrashSave::killedAppendLeavesWholeRecords_data()
{
    AddDriverFolderRows("tenths", 3, 2);
}

void TestCrashSave::killedAppendLeavesWholeRecords()
{
    // Guards against an append that a kill cuts short and that stays so (part of a record that the next
    // one follows), a record completed twice or with other bytes, and an append refused in a shared folder.
    QFETCH(bool, playerFolder);
    QFETCH(int, tenths);

    const QByteArray start
        = Cp1251::Encode(u"\r\n Имя: Игрок Попыток: 7 Число: 12\r\n Имя: Аня Попыток: 3 Число: 5\r\n"_s);
    // In a shared installation, where rek belongs to root, the log is appended to in place all the same.
    const DriverFolder drivers(SaveLoop, start, playerFolder);
    if (!drivers.problem().isEmpty())
        QSKIP(qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    // Records of 256 KB to 1 MB, so that a kill lands inside the write of one often enough.
    const int largest = 1024 * 1024;
    const QStringList append {u"append"_s, folder.path(), drivers.home(), u"a"_s, QString::number(largest)};
    const QStringList recover {u"recover"_s, folder.path(), drivers.home()};
    AppendedLog log(start, 'a', largest);

    const std::optional<qint64> saveNs = SaveTimeNs(drivers.command(append + QStringList {u"10"_s}), 10);
    QVERIFY2(saveNs, "the save driver failed");
    QCOMPARE(folder.logBytes(), log.after(10));
    qInfo("one append of a record of %lld KB on average takes %.2f ms",
        qlonglong((log.after(10).size() - start.size()) / 10240), double(*saveNs) / 1e6);

    KillRun killRun(tenths, *saveNs);
    int insideWrite = 0;
    int insideAimedWrite = 0;
    int completed = 0;
    while (killRun.goesOn()) {
        folder.writeLog(start);
        SaveLoopProcess run(drivers.command(append));
        QVERIFY(run.started());
        QVERIFY2(run.waitForMark('r', 30'000), "the save driver did not start");
        // Every second kill is aimed: it comes as soon as the first record begins to reach the log, so
        // that many land inside the write itself, which takes a small part of a save.
        const bool aimed = killRun.kills() % 2 == 1;
        if (aimed)
            QVERIFY2(WaitForGrowth(folder.logPath(), start.size(), 30'000), "the first record never reached the log");
        else
            killRun.waitAtRandom();
        killRun.kill(run);
        const int kills = killRun.kills();
        const qsizetype started = run.marks().count('s');
        const qsizetype done = run.marks().count('d');
        const QByteArray saved = log.after(done);
        const QByteArray begun = log.after(started);
        const auto where = [&] {
            return u"kill %1 (%2 saves started, %3 done)"_s.arg(kills).arg(started).arg(done);
        };

        // As the kill left it: the finished records and a first part of the one under way.
        const QByteArray killed = folder.logBytes();
        QVERIFY2(killed.startsWith(saved) && begun.startsWith(killed),
            qPrintable(
                where() + u": the log holds %1 bytes that are no first part of the records"_s.arg(killed.size())));
        const bool inWrite = killed.size() > saved.size() && killed.size() < begun.size();
        insideWrite += inWrite;
        insideAimedWrite += inWrite && aimed;
        QVERIFY2(StrayFiles(drivers.rekFolder()).isEmpty(),
            qPrintable(where() + u": files beside the log: "_s + StrayFiles(drivers.rekFolder()).join(u", "_s)));

        // The next start of the program completes the append that was cut short, or leaves it out, and
        // leaves no note of it.
        SaveLoopProcess next(drivers.command(recover));
        QCOMPARE(next.waitForExit(60'000), 0);
        const QByteArray after = folder.logBytes();
        QVERIFY2(after == saved || after == begun,
            qPrintable(where()
                + u": after the next start the log holds %1 bytes, not the %2 or %3 of whole records"_s
                      .arg(after.size())
                      .arg(saved.size())
                      .arg(begun.size())));
        completed += after.size() > killed.size();
    }
    qInfo("%d kills survived in %.1f s, %d inside a save, %d inside the write of a record (%d of them aimed at "
          "it); the next start completed %d appends that a kill cut short",
        killRun.kills(), killRun.seconds(), killRun.insideSave(), insideWrite, insideAimedWrite, completed);
    QVERIFY2(killRun.enoughInside(), "too few kills landed inside a save to show anything");
}

void TestCrashSave::cutShortAppendWaitsForItsLog()
{
    // Guards against the note of an append that a kill cut short lost when the same program saves the
    // log of another installation first: the first log would keep part of a record for good.
    const QByteArray start = Cp1251::Encode(u"\r\n Имя: Игрок Попыток: 7 Число: 12\r\n"_s);
    const DriverFolder drivers(SaveLoop, start, false);
    QVERIFY2(drivers.problem().isEmpty(), qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    // The other installation, whose log the same player's program saves too.
    const TempAppFolder other(start);
    const int largest = 1024 * 1024;
    const auto append = [&](const QString &appFolder, const QStringList &count) {
        return drivers.command(
            QStringList {u"append"_s, appFolder, drivers.home(), u"a"_s, QString::number(largest)} + count);
    };
    AppendedLog log(start, 'a', largest);

    const QStringList recover = drivers.command({u"recover"_s, folder.path(), drivers.home()});

    // Kills aimed at the write of the first record, until one lands inside it; a kill that comes too
    // late may leave the note of a whole append, which the next start removes.
    QByteArray killed;
    for (int attempt = 0; attempt < 200; ++attempt) {
        folder.writeLog(start);
        SaveLoopProcess run(append(folder.path(), {}));
        QVERIFY2(run.waitForMark('r', 30'000), "the save driver did not start");
        QVERIFY2(WaitForGrowth(folder.logPath(), start.size(), 30'000), "the first record never reached the log");
        run.kill();
        killed = folder.logBytes();
        if (killed.size() < log.after(1).size())
            break;
        SaveLoopProcess next(recover);
        QCOMPARE(next.waitForExit(60'000), 0);
    }
    QVERIFY2(killed.size() > start.size() && killed.size() < log.after(1).size(), "no kill landed inside the write");

    // The same program appends to the other installation's log, then starts again on the first.
    SaveLoopProcess elsewhere(append(other.path(), {u"1"_s}));
    QCOMPARE(elsewhere.waitForExit(60'000), 0);
    SaveLoopProcess next(recover);
    QCOMPARE(next.waitForExit(60'000), 0);
    QVERIFY2(folder.logBytes() == log.after(1),
        qPrintable(u"the first log holds %1 bytes: its first %2 bytes of the record of %3, not the whole record"_s
                       .arg(folder.logBytes().size())
                       .arg(killed.size() - start.size())
                       .arg(log.after(1).size() - start.size())));
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
