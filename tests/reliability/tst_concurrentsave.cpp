// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Two programs that share one records log and save it at the same moments, while the test reads the log
// thousands of times as a records window loads it. Whole saves: the log always holds one whole save of
// one of them, never the bytes of both interleaved. Records windows that stay open and append their
// records: every read is the old log followed by whole records, every record of both is in the log once,
// in its program's order, and each window shows what the log held after its last save.
// GAMES_STRESS_SECONDS sets how long they race in all (10 s unless told): two fifths for whole saves,
// two fifths for appends, and a fifth for appends in a records folder the players may not write.

#include "platform/cp1251.h"
#include "records/recordsfile.h"
#include "tests/reliability/driverfolder.h"
#include "tests/reliability/savecontents.h"
#include "tests/reliability/saveloopprocess.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
const QString SaveLoop = QString::fromLocal8Bit(SAVELOOP_PROGRAM);
const QString LineEnd = u"\r\n"_s;

// Records of about 100 to 250 characters, as long as a long name makes them: the log stays small enough
// to be read thousands of times while the windows add thousands of records.
constexpr int Largest = 200;
const char Tags[2] = {'a', 'b'};

// A text read from the log: how many records of each window it holds, or what is wrong with it.
struct Reading {
    qsizetype records[2] = {0, 0};
    QString fault;
};

// Reads a log as the start followed by lines, each the next record of one of the two windows, or empty
// before a window's first record (a window loaded from a log that ends with CR LF adds its record's
// own CR LF after that one).
class RecordsReader
{
public:
    explicit RecordsReader(const QString &start) : m_start(start) { }

    Reading read(QStringView text)
    {
        Reading reading;
        if (!text.startsWith(m_start)) {
            reading.fault = u"the old log is not at its start"_s;
            return reading;
        }
        QStringView rest = text.sliced(m_start.size());
        if (rest.isEmpty())
            return reading;
        if (!rest.endsWith(LineEnd)) {
            reading.fault = u"it does not end with CR LF"_s;
            return reading;
        }
        rest.chop(LineEnd.size());
        bool afterEmpty = false;
        int line = 0;
        for (const QStringView part : rest.split(LineEnd)) {
            ++line;
            if (part.isEmpty()) {
                if (afterEmpty) {
                    reading.fault = u"line %1 is a second empty line"_s.arg(line);
                    return reading;
                }
                afterEmpty = true;
                continue;
            }
            const int window = windowOf(part);
            if (window < 0) {
                reading.fault = u"line %1 is no record of either window: %2"_s.arg(line).arg(part.left(40));
                return reading;
            }
            const qsizetype index = reading.records[window];
            if (part != expected(window, index) || (afterEmpty && index != 0)) {
                reading.fault = u"line %1 is not record %2 of window %3 whole"_s.arg(line).arg(index).arg(Tags[window]);
                return reading;
            }
            ++reading.records[window];
            afterEmpty = false;
        }
        if (afterEmpty)
            reading.fault = u"it ends with an empty line"_s;
        return reading;
    }

    // How often the records of the two windows take turns in the text.
    int turns(QStringView text)
    {
        int turns = 0;
        int last = -1;
        for (const QStringView part : text.sliced(m_start.size()).split(LineEnd)) {
            const int window = windowOf(part);
            if (window >= 0 && last >= 0 && window != last)
                ++turns;
            if (window >= 0)
                last = window;
        }
        return turns;
    }

private:
    static int windowOf(QStringView line)
    {
        static const QString name = u" Имя: "_s;
        if (!line.startsWith(name) || line.size() < name.size() + 2 || line[name.size() + 1] != u'-')
            return -1;
        const QChar tag = line[name.size()];
        return tag == QLatin1Char(Tags[0]) ? 0 : tag == QLatin1Char(Tags[1]) ? 1 : -1;
    }

    const QString &expected(int window, qsizetype index)
    {
        std::vector<QString> &lines = m_expected[window];
        while (qsizetype(lines.size()) <= index)
            lines.push_back(SaveContents::Record(Tags[window], int(lines.size()), Largest).sliced(LineEnd.size()));
        return lines[std::size_t(index)];
    }

    QString m_start;
    std::vector<QString> m_expected[2];
};

} // namespace

class TestConcurrentSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoSaversNeverInterleave();
    void twoWindowsKeepEveryRecord_data();
    void twoWindowsKeepEveryRecord();
};

void TestConcurrentSave::twoSaversNeverInterleave()
{
    // Guards against saves that write the shared log in place, so that two programs saving at once
    // leave a file with pieces of both, or cut one short with the other's truncation.
    // The first program saves contents 0 and 1 in turn, the second 2 and 3.
    QList<QByteArray> expected;
    for (int variant = 0; variant < 4; ++variant)
        expected.append(SaveContents::FileBytes(variant));
    const DriverFolder drivers(SaveLoop, expected[0], false);
    QVERIFY2(drivers.problem().isEmpty(), qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    const auto command = [&](int firstVariant, int count, qint64 pause) {
        return drivers.command({u"whole"_s, folder.path(), drivers.home(), QString::number(firstVariant),
            QString::number(firstVariant + 1), QString::number(count), QString::number(pause)});
    };

    // Between two saves each program waits up to four times as long as a save takes, so that each
    // holds the lock about a third of the time: neither waits for the other beyond its limit.
    const std::optional<qint64> saveNs = SaveTimeNs(command(0, 20, 0), 20);
    QVERIFY2(saveNs, "the save driver failed");
    const qint64 saveUs = *saveNs / 1000;
    folder.writeLog(expected[0]);
    SaveLoopProcess first(command(0, 0, 4 * saveUs));
    SaveLoopProcess second(command(2, 0, 4 * saveUs));
    QVERIFY(first.waitForMark('r', 30'000));
    QVERIFY(second.waitForMark('r', 30'000));

    int reads = 0;
    int changes = 0;
    QSet<int> seen;
    int last = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < StressSeconds(10) * 400) {
        const QByteArray bytes = folder.logBytes();
        const int variant = int(expected.indexOf(bytes));
        ++reads;
        QVERIFY2(variant >= 0,
            qPrintable(u"read %1: the log holds %2 bytes that are no whole save of either program"_s.arg(reads).arg(
                bytes.size())));
        seen.insert(variant);
        changes += variant != last;
        last = variant;
        first.readMarks();
        second.readMarks();
    }
    QVERIFY2(first.kill(), "the first program stopped saving: a save failed");
    QVERIFY2(second.kill(), "the second program stopped saving: a save failed");
    QVERIFY(expected.contains(folder.logBytes()));

    const qsizetype firstSaves = first.marks().count('d');
    const qsizetype secondSaves = second.marks().count('d');
    qInfo("%lld and %lld saves at once (a save takes %.2f ms), %d reads of the log, %d changes seen, all whole",
        qlonglong(firstSaves), qlonglong(secondSaves), double(saveUs) / 1000, reads, changes);
    // Both must have been seen in the file, or the two did not really race.
    QVERIFY(seen.contains(0) || seen.contains(1));
    QVERIFY(seen.contains(2) || seen.contains(3));
}

void TestConcurrentSave::twoWindowsKeepEveryRecord_data()
{
    AddDriverFolderRows("fifths", 2, 1);
}

void TestConcurrentSave::twoWindowsKeepEveryRecord()
{
    // Guards against appends that interleave or that a load sees half done, a record dropped or written
    // twice, a window that takes in the others' records wrongly, and appends refused in a shared folder.
    QFETCH(bool, playerFolder);
    QFETCH(int, fifths);

    const QString start = u"\r\n Имя: Игрок Попыток: 7 Число: 12\r\n"_s;
    // In a shared installation, where rek belongs to root, the log is appended to in place all the same.
    const DriverFolder drivers(SaveLoop, Cp1251::Encode(start), playerFolder);
    if (!drivers.problem().isEmpty())
        QSKIP(qPrintable(drivers.problem()));
    const TempAppFolder &folder = drivers.folder;
    const auto command = [&](int window, int count, const QString &view, qint64 pause) {
        return drivers.command({u"append"_s, folder.path(), drivers.home(), QString(QLatin1Char(Tags[window])),
            QString::number(Largest), QString::number(count), view, QString::number(pause)});
    };

    // Between two saves each window waits up to eight times as long as a save takes here, so that each
    // holds the lock about a fifth of the time: about a fifth of the saves find the other window at it,
    // and the test's reads get their turns.
    const std::optional<qint64> saveNs = SaveTimeNs(command(0, 20, QString(), 0), 20);
    QVERIFY2(saveNs, "the save driver failed");
    const qint64 saveUs = *saveNs / 1000;
    folder.writeLog(Cp1251::Encode(start));
    QString views[2];
    std::vector<std::unique_ptr<SaveLoopProcess>> windows;
    for (int w = 0; w < 2; ++w) {
        views[w] = drivers.home() + u"/view-"_s + QLatin1Char(Tags[w]);
        windows.push_back(std::make_unique<SaveLoopProcess>(command(w, 0, views[w], 8 * saveUs)));
    }
    for (const auto &window : windows)
        QVERIFY2(window->waitForMark('r', 30'000), "a records window did not load the log");

    RecordsReader reader(start);
    int reads = 0;
    qsizetype most[2] = {0, 0};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < StressSeconds(10) * 200 * fifths) {
        // Read as a records window loads the log.
        const LoadedRecords loaded = LoadRecords();
        ++reads;
        QVERIFY2(
            !loaded.error, qPrintable(u"read %1: "_s.arg(reads) + (loaded.error ? loaded.error->reason : QString())));
        const Reading reading = reader.read(Cp1251::Decode(loaded.bytes));
        QVERIFY2(reading.fault.isEmpty(),
            qPrintable(u"read %1 of %2 characters: "_s.arg(reads).arg(loaded.bytes.size()) + reading.fault));
        for (int w = 0; w < 2; ++w) {
            QVERIFY2(reading.records[w] >= most[w],
                qPrintable(
                    u"read %1: window %2 had %3 records in the log, now %4"_s.arg(reads).arg(Tags[w]).arg(most[w]).arg(
                        reading.records[w])));
            most[w] = reading.records[w];
        }
        for (const auto &window : windows)
            window->readMarks();
    }

    // The first window stops; the second saves once more after that, so that it has taken in every
    // record of the first, and stops too.
    windows[0]->stop();
    QCOMPARE(windows[0]->waitForExit(60'000), 0);
    windows[1]->readMarks();
    QVERIFY2(windows[1]->waitForMarks('d', windows[1]->marks().count('s') + 1, 60'000),
        "the second window made no save after the first had stopped");
    windows[1]->stop();
    QCOMPARE(windows[1]->waitForExit(60'000), 0);

    const QByteArray bytes = folder.logBytes();
    const QString log = Cp1251::Decode(bytes);
    const Reading last = reader.read(log);
    QVERIFY2(last.fault.isEmpty(), qPrintable(u"the log at the end: "_s + last.fault));
    for (int w = 0; w < 2; ++w)
        QCOMPARE(last.records[w], windows[w]->marks().count('d'));
    // The second window saved last: it shows the whole log. The first shows the log as its last save
    // left it, which only the second window's records follow.
    QCOMPARE(ContentOf(views[1]) + "\r\n", bytes);
    const QByteArray firstView = ContentOf(views[0]) + "\r\n";
    QVERIFY2(bytes.startsWith(firstView), "the first window's text is not the log as its last save left it");
    QCOMPARE(reader.read(Cp1251::Decode(firstView)).records[0], last.records[0]);

    const int turns = reader.turns(log);
    qInfo("%lld and %lld records appended at once by two windows (a save takes %.2f ms), taking turns %d times, "
          "over %d reads of the log, all whole records",
        qlonglong(last.records[0]), qlonglong(last.records[1]), double(saveUs) / 1000, turns, reads);
    // Each window's records must have come between the other's, or the two did not really race.
    QVERIFY2(turns >= 2, "the two windows never took turns at the log");
}

QTEST_GUILESS_MAIN(TestConcurrentSave)
#include "tst_concurrentsave.moc"
