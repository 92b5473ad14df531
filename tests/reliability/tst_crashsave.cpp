// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Saves of the records log killed with SIGKILL at random moments, the game together with the writer
// that it runs, several hundred times. After a kill in a whole save the log must hold one whole save, the
// older or the newer, never a part of one, nothing, or a mix; after a kill in the append of a record, and
// the next save of the program, the log must hold every record whose save began or ended, each whole,
// and no part of one, and the next save's record. GAMES_STRESS_SECONDS sets how long the kills go on in
// all (20 s unless told): three tenths for whole saves and three for appends, two tenths each for the
// same in a shared installation's records folder.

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

// The files in the records folder other than the log, the writer's lock and spare, and its copies.
QStringList StrayFiles(const QString &rekFolder)
{
    QStringList entries
        = QDir(rekFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &own : {u"rek.log"_s, u"rek.lock"_s, u"rek.next"_s})
        entries.removeOne(own);
    entries.removeIf([](const QString &name) { return name.startsWith(u"rek-"_s) && name.endsWith(u".log"_s); });
    return entries;
}

int CopiesIn(const QString &rekFolder)
{
    return int(QDir(rekFolder).entryList({u"rek-*.log"_s}, QDir::Files).size());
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
};

void TestCrashSave::killedSaveLeavesOneWholeSave_data()
{
    AddDriverFolderRows("tenths", 3, 2);
}

void TestCrashSave::killedSaveLeavesOneWholeSave()
{
    // Guards against a save that truncates the log or writes it in place, so that a kill on the way leaves
    // it empty, cut short, or half old and half new for good, and against copies that pile up.
    QFETCH(bool, playerFolder);
    QFETCH(int, tenths);

    const QByteArray expected[2] = {SaveContents::FileBytes(0), SaveContents::FileBytes(1)};
    const DriverFolder drivers(SaveLoop, expected[0], playerFolder);
    if (!drivers.problem().isEmpty())
        QSKIP(qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    const QStringList saves {u"whole"_s, folder.path(), drivers.home(), u"0"_s, u"1"_s};

    // How long one save takes here, so that the kills are spread over a few saves.
    const std::optional<qint64> saveNs = SaveTimeNs(drivers.command(saves + QStringList {u"20"_s}), 20);
    QVERIFY2(saveNs, "the save driver failed");
    QCOMPARE(folder.logBytes(), expected[1]);
    qInfo("one save of %lld bytes takes %.2f ms", qlonglong(expected[1].size()), double(*saveNs) / 1e6);

    KillRun killRun(tenths, *saveNs);
    int olderKept = 0;
    while (killRun.goesOn()) {
        SaveLoopProcess run(drivers.command(saves));
        QVERIFY(run.started());
        QVERIFY2(run.waitForMark('r', 30'000), "the save driver did not start");
        killRun.waitAtRandom();
        killRun.kill(run);
        const int kills = killRun.kills();
        const qsizetype started = run.marks().count('s');
        const qsizetype done = run.marks().count('d');
        const bool inSave = started > done;

        const QByteArray bytes = folder.logBytes();
        QVERIFY2(bytes == expected[0] || bytes == expected[1],
            qPrintable(u"kill %1 (%2 saves started, %3 done): the log holds %4 bytes, not one whole save of %5 or %6"_s
                           .arg(kills)
                           .arg(started)
                           .arg(done)
                           .arg(bytes.size())
                           .arg(expected[0].size())
                           .arg(expected[1].size())));
        if (inSave && bytes != expected[(started - 1) % 2])
            ++olderKept;
        QVERIFY2(StrayFiles(drivers.rekFolder()).isEmpty(),
            qPrintable(u"kill %1: files beside the log: "_s + StrayFiles(drivers.rekFolder()).join(u", "_s)));
        // Every whole write keeps the log it replaced as a copy, the newest 20 of them, room made first.
        QVERIFY2(CopiesIn(drivers.rekFolder()) <= 20,
            qPrintable(u"kill %1: %2 copies"_s.arg(kills).arg(CopiesIn(drivers.rekFolder()))));
    }
    SaveLoopProcess last(drivers.command(saves + QStringList {u"1"_s}));
    QCOMPARE(last.waitForExit(60'000), 0);
    QVERIFY2(CopiesIn(drivers.rekFolder()) <= 20,
        qPrintable(u"%1 copies after a save"_s.arg(CopiesIn(drivers.rekFolder()))));
    qInfo("%d kills survived in %.1f s, %d inside a save (the older save kept after %d of them)", killRun.kills(),
        killRun.seconds(), killRun.insideSave(), olderKept);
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
    const DriverFolder drivers(SaveLoop, start, playerFolder);
    if (!drivers.problem().isEmpty())
        QSKIP(qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    // Records of 256 KB to 1 MB, so that a kill lands inside the write of one often enough.
    const int largest = 1024 * 1024;
    const QStringList append {u"append"_s, folder.path(), drivers.home(), u"a"_s, QString::number(largest)};
    // The next save: another window's record, short.
    const QStringList next {u"append"_s, folder.path(), drivers.home(), u"z"_s, u"40"_s, u"1"_s};
    const QByteArray nextRecord = Cp1251::Encode(SaveContents::Record('z', 0, 40)) + "\r\n";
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

        // The next save completes the append that was cut short, or leaves it out, before its own record.
        SaveLoopProcess nextSave(drivers.command(next));
        QCOMPARE(nextSave.waitForExit(60'000), 0);
        const QByteArray after = folder.logBytes();
        QVERIFY2(after == saved + nextRecord || after == begun + nextRecord,
            qPrintable(where()
                + u": after the next save the log holds %1 bytes, not the %2 or %3 of whole records"_s.arg(after.size())
                      .arg(saved.size() + nextRecord.size())
                      .arg(begun.size() + nextRecord.size())));
        completed += after.size() - nextRecord.size() > killed.size();
    }
    qInfo("%d kills survived in %.1f s, %d inside a save, %d inside the write of a record (%d of them aimed at "
          "it); the next save completed %d appends that a kill cut short",
        killRun.kills(), killRun.seconds(), killRun.insideSave(), insideWrite, insideAimedWrite, completed);
    QVERIFY2(killRun.enoughInside(), "too few kills landed inside a save to show anything");
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
