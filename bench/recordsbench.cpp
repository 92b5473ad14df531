// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// recordsbench: the in-process figures of the records log and of the grid game's draw, each measured in the
// same run as the floor it is held against. Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).
//
//   recordsbench goals [GROUP...]  one line per goal or figure, tab-separated: goal, what, ours, floor, ratio,
//                               limit, verdict (PASS, FAIL or "-" for a figure); only the groups named, if any:
//                               open longline biglog codec append addrecord stalesave winsave memory draw
//                               merge box
//   recordsbench sweep          the opening of the records window against the log's size, for the plot:
//                               size in MB, ours in ms, the floor in ms
//   recordsbench version        the version of Qt it runs with
//
// Children that "goals" starts of itself, so that each memory figure has a process of its own and a crash on
// the big log is a failed goal rather than a lost run:
//   recordsbench memory ours|bare FOLDER   the memory in use, resident and peak resident that opening
//                                          FOLDER/rek/rek.log adds, in MB
//   recordsbench biglog FOLDER             opening, scrolling to the end and saving FOLDER/rek/rek.log
//   recordsbench winsave FOLDER            the median save of nine wins with FOLDER/rek/rek.log open
//   recordsbench draw                      the median time of nine runs of 10 000 draws of the grid game
//   recordsbench box window|alone FOLDER   opening FOLDER/rek/rek.log in the records window (or in a bare
//                                          text view, from its bytes) against reading and decoding it, the
//                                          memory that adds, and the keys, an append and the exact bytes in it

#include "bench/benchlog.h"
#include "bench/paintwatch.h"
#include "bench/timeddialogs.h"
#include "bench/timing.h"
#include "grid/gridgame.h"
#include "grid/gridwindow.h"
#include "number/numberwindow.h"
#include "platform/appfolder.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/runprogram.h"
#include "platform/splitmixgenerator.h"
#include "platform/systemclock.h"
#include "platform/textview.h"
#include "platform/twips.h"
#include "records/addrecord.h"
#include "records/logmerge.h"
#include "records/maxlogsize.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/bytevalues.h"
#include "tests/support/tempappfolder.h"
#include "tests/support/windowdouble.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Timing::Median;
using Timing::NowMs;

namespace
{
constexpr qsizetype MB = 1000 * 1000;
constexpr qsizetype LogBytes = 10 * MB;
constexpr qsizetype BigLogBytes = 50 * MB;
constexpr int Draws = 10000;

[[noreturn]] void fatal(const QString &what)
{
    std::fprintf(stderr, "recordsbench: %s\n", qPrintable(what));
    std::exit(2);
}

void progress(const QString &what)
{
    std::fprintf(stderr, "recordsbench: %s\n", qPrintable(what));
}

QString ms(double value)
{
    return QString::number(value, 'f', value < 10 ? 2 : 1) + u" ms"_s;
}

QString megabytes(double value)
{
    return QString::number(value, 'f', 1) + u" MB"_s;
}

// One line of the table. A ratio below 0 is a check without a ratio.
void row(const QString &goal, const QString &what, const QString &ours, const QString &floor, double ratio,
    const QString &limit, const QString &verdict)
{
    const QString shown = ratio < 0 ? u"-"_s : QString::number(ratio, 'f', 2);
    const QString line = QStringList {goal, what, ours, floor, shown, limit, verdict}.join(u'\t');
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void ratioRow(
    const QString &goal, const QString &what, const QString &ours, const QString &floor, double ratio, double limit)
{
    row(goal, what, ours, floor, ratio, u"<= "_s + QString::number(limit, 'f', 2),
        ratio <= limit ? u"PASS"_s : u"FAIL"_s);
}

void figureRow(const QString &goal, const QString &what, const QString &ours, const QString &floor, double ratio)
{
    row(goal, what, ours, floor, ratio, u"-"_s, u"-"_s);
}

void checkRow(const QString &goal, const QString &what, const QString &ours, bool passed)
{
    row(goal, what, ours, u"-"_s, -1, u"-"_s, passed ? u"PASS"_s : u"FAIL"_s);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fatal(u"cannot read "_s + path);
    return file.readAll();
}

// The floor of a table decode: one lookup in a table of all 256 bytes per byte, no branch, no check. The
// table is Windows-1251 as ours decodes it.
QString bareDecode(QByteArrayView bytes)
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        const QString decoded = AllByteValuesText();
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = decoded[b].unicode();
        return t;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = table[static_cast<unsigned char>(byte)];
    return text;
}

QSize textBoxSize(const RecordsWindowSettings &settings)
{
    return TwipsSize(settings.textWidth, settings.textHeight);
}

// The records window as the games open it: the holder creates it, its Load fills it from the log, it is
// shown and painted.
double openOurs(const RecordsWindowSettings &settings)
{
    TimedDialogs dialogs {QString()};
    PaintWatch watch;
    double elapsed = 0;
    {
        RecordsWindowHolder holder(settings, dialogs);
        const double start = NowMs();
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open: "_s + dialogs.messages.join(u' '));
        elapsed = NowMs() - start;
    }
    QCoreApplication::processEvents();
    return elapsed;
}

// The same steps done bare: read the file, decode it by the table, load the text widget, paint it.
double openBare(const QString &logPath, QSize size)
{
    PaintWatch watch;
    double elapsed = 0;
    {
        const double start = NowMs();
        QPlainTextEdit box;
        box.setFixedSize(size);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        {
            QFile file(logPath);
            if (!file.open(QIODevice::ReadOnly))
                fatal(u"cannot read "_s + logPath);
            box.setPlainText(bareDecode(file.readAll()));
        }
        box.show();
        if (!watch.wait())
            fatal(u"the bare text box was not painted"_s);
        elapsed = NowMs() - start;
    }
    QCoreApplication::processEvents();
    return elapsed;
}

// Runs ours and the floor one after the other, so that a slow spell of the machine falls on both.
std::pair<double, double> interleaved(
    int runs, const std::function<double()> &ours, const std::function<double()> &floor)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        b.push_back(floor());
    }
    return {Median(a), Median(b)};
}

// The time that one call of `work` takes, in ms. What it returns is dropped before the clock is read again:
// a result that nothing reads is still made, and freeing it is timed too.
template<typename Work>
std::function<double()> timed(Work work)
{
    return [work] {
        const double start = NowMs();
        work();
        return NowMs() - start;
    };
}

void codecFigures()
{
    progress(u"decode and encode"_s);
    const QByteArray bytes = MakeRecordsLog(LogBytes);
    const auto decodeByTable = timed([&] { return Cp1251::Decode(bytes); });
    const auto [decode, widen] = interleaved(15, decodeByTable, timed([&] { return QString::fromLatin1(bytes); }));
    figureRow(u"-"_s, u"decode 10 MB by the table (floor: QString::fromLatin1, no table)"_s, ms(decode), ms(widen),
        decode / widen);
    const auto [decodeAgain, bare] = interleaved(15, decodeByTable, timed([&] { return bareDecode(bytes); }));
    figureRow(u"-"_s, u"decode 10 MB by the table (floor: a bare lookup in 256 entries)"_s, ms(decodeAgain), ms(bare),
        decodeAgain / bare);

    const QString text = Cp1251::Decode(bytes);
    const auto [encode, narrow]
        = interleaved(15, timed([&] { return Cp1251::Encode(text); }), timed([&] { return text.toLatin1(); }));
    figureRow(u"-"_s, u"encode 10 MB by the table (floor: QString::toLatin1, no table)"_s, ms(encode), ms(narrow),
        encode / narrow);
}

// The merge of an edited box with a log of the largest size, each side changed as a save finds it:
// `changed` lines of the box changed, spread over it, and the new record at its end; three records that
// others appended. The floor: the digests of the log's lines, which the merge takes of both sides.
void mergeFigures()
{
    progress(u"merge of an edited box"_s);
    const QByteArray log = MakeRecordsLog(MaxLogSize - 4096);
    const QList<quint64> loaded = LineDigests(log);
    QByteArray now = log;
    for (const char *name : {"a", "b", "c"})
        now += Cp1251::Encode(RecordLine(QString::fromLatin1(name), u"3"_s, u" Число: "_s, 5));
    const QByteArray record = Cp1251::Encode(RecordLine(u"Ёжик"_s, u"3"_s, u" Квадрат: "_s, 5));
    for (const int changed : {1, 2000}) {
        QByteArray box = log;
        for (int k = 1; k <= changed; ++k) {
            const qsizetype at = box.indexOf("\r\n", box.size() / (changed + 1) * k);
            box[at - 1] = box[at - 1] == 'x' ? 'y' : 'x';
        }
        box += record;
        const MergedLog merged = MergeLog(loaded, box, now);
        if (merged.conflict || !merged.text.endsWith(QByteArray(now.sliced(log.size()) + record)))
            fatal(u"the merge lost the records appended"_s);
        const auto [merge, digests] = interleaved(
            5, timed([&] { return MergeLog(loaded, box, now); }), timed([&] { return LineDigests(log); }));
        figureRow(u"-"_s,
            u"merge of a 64 MiB box with "_s + (changed == 1 ? u"one line"_s : QString::number(changed) + u" lines"_s)
                + u" changed and the record, with 3 records others appended (floor: the digests of the log's "
                  u"lines)"_s,
            ms(merge), ms(digests), merge / digests);
    }
}

void openFigures()
{
    const QByteArray log = MakeRecordsLog(LogBytes);
    const TempAppFolder folder(log);
    // The first window of the process pays for the fonts; neither side should.
    openOurs(GridWindow::RecordsSettings);
    openBare(folder.logPath(), textBoxSize(GridWindow::RecordsSettings));

    const struct {
        QString program;
        RecordsWindowSettings settings;
    } programs[] = {{u"tessmir"_s, GridWindow::RecordsSettings}, {u"vorlek"_s, NumberWindow::RecordsSettings}};
    for (const auto &program : programs) {
        progress(u"opening the records window of "_s + program.program);
        const auto [ours, floor] = interleaved(
            5, [&] { return openOurs(program.settings); },
            [&] { return openBare(folder.logPath(), textBoxSize(program.settings)); });
        ratioRow(u"2"_s,
            u"open the records window with a 10 MB log, "_s + program.program
                + u" (floor: read, table decode, setPlainText, first paint)"_s,
            ms(ours), ms(floor), ours / floor, 1.10);
    }
}

// A line with no place to wrap is held as paragraphs of a bounded length, so that it is laid out in linear
// time: the records window opens a 2 MB one, or 2 MB of NUL bytes, lone CRs or lone LFs, about as fast as the
// same size of record lines.
void longLineFigures()
{
    constexpr qsizetype bytes = 2 * MB;
    const QByteArray record = Cp1251::Encode(u"\r\n Имя: Иван Попыток: 12 Квадрат: 17"_s);
    const TempAppFolder records(record.repeated(bytes / record.size() + 1).left(bytes));
    const auto open = [](const TempAppFolder &folder) {
        OverrideAppFolder(folder.path());
        return openOurs(GridWindow::RecordsSettings);
    };
    open(records);
    const std::pair<QString, char> runs[] = {{u"a 2 MB line without a break point"_s, char(0xFF)}, // "я"
        {u"2 MB of NUL bytes"_s, '\0'}, {u"2 MB of lone CRs"_s, '\r'}, {u"2 MB of lone LFs"_s, '\n'}};
    for (const auto &[what, byte] : runs) {
        progress(u"opening the records window with "_s + what);
        const TempAppFolder run(QByteArray(bytes, byte));
        const auto [ours, floor] = interleaved(
            5, [&] { return open(run); }, [&] { return open(records); });
        ratioRow(u"2"_s, u"open the records window with "_s + what + u" (floor: the same with 2 MB of record lines)"_s,
            ms(ours), ms(floor), ours / floor, 3.00);
    }
}

// What each change of the box did, to tell an append from a replacement of the whole text.
struct Change {
    qsizetype position;
    qsizetype removed;
    qsizetype added;
};

// The changes of a box, as it tells them, while the watch lives.
class ChangeWatch : public QObject
{
    Q_OBJECT

public:
    explicit ChangeWatch(TextView *box)
    {
        connect(box, &TextView::contentsChanged, this, [this](qsizetype position, qsizetype removed, qsizetype added) {
            seen.push_back({position, removed, added});
        });
    }

    std::vector<Change> seen;
};

void appendFigures()
{
    progress(u"appending to a 10 MB window"_s);
    const QByteArray log = MakeRecordsLog(LogBytes);
    const TempAppFolder folder(log);
    TimedDialogs dialogs {QString()};
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    {
        PaintWatch watch;
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open"_s);
    }
    TextView *text1 = holder.existing()->Text1();

    QPlainTextEdit bare;
    bare.setFixedSize(textBoxSize(GridWindow::RecordsSettings));
    bare.setPlainText(bareDecode(log));
    bare.show();
    {
        PaintWatch watch;
        watch.wait();
    }

    ChangeWatch changes(text1);

    const QString line = RecordLine(u"Вася"_s, u"12"_s, u" Квадрат: "_s, 17);
    const QString documentLine = QString(line).replace(u"\r\n"_s, u"\n"_s);
    bool appended = true;
    const auto [ours, floor] = interleaved(
        60,
        [&] {
            const qsizetype before = text1->byteCount();
            changes.seen.clear();
            const double start = NowMs();
            text1->appendText(line);
            QCoreApplication::processEvents();
            const double elapsed = NowMs() - start;
            for (const Change &change : changes.seen)
                appended = appended && change.removed == 0 && change.position >= before;
            appended = appended && !changes.seen.empty();
            return elapsed;
        },
        [&] {
            const double start = NowMs();
            QTextCursor cursor(bare.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(documentLine);
            QCoreApplication::processEvents();
            return NowMs() - start;
        });
    ratioRow(u"3"_s,
        u"append one record to a shown 10 MB window, with the repaint (floor: a cursor's insertText at the end)"_s,
        ms(ours), ms(floor), ours / floor, 1.50);
    checkRow(u"3"_s, u"the record is inserted at the end; the text is never set again as a whole"_s,
        appended ? u"inserted at the end"_s : u"text replaced"_s, appended);
}

// Notes when a widget is disabled: AddRecord's step 5, the last before the save.
class DisableWatch : public QObject
{
    Q_OBJECT

public:
    explicit DisableWatch(QWidget *widget) { widget->installEventFilter(this); }

    double disabledAt = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled())
            disabledAt = NowMs();
        return false;
    }
};

void addRecordFigures()
{
    progress(u"AddRecord and the save of a 10 MB log"_s);
    const TempAppFolder spare(QByteArray("old"));
    const TempAppFolder folder(MakeRecordsLog(LogBytes));
    TimedDialogs dialogs(u"Наталья Сергеевна"_s);
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    {
        PaintWatch watch;
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open"_s);
    }
    TextView *text1 = holder.existing()->Text1();
    QPushButton command1;
    const DisableWatch disabled(&command1);

    ChangeWatch changes(text1);

    // Steps 3 to 5 run from the answer of the prompt to the disabling of Command1, step 6 from there on.
    std::vector<double> steps;
    std::vector<double> saves;
    std::vector<double> fileSaves;
    std::vector<double> raws;
    std::vector<double> texts;
    std::vector<double> rawTexts;
    bool appended = true;
    for (int run = 0; run < 15; ++run) {
        command1.setEnabled(true);
        const qsizetype before = text1->byteCount();
        changes.seen.clear();
        if (AddRecord(holder, dialogs, command1, u"12"_s, u" Квадрат: "_s, 17) != RecordEntry::Saved)
            fatal(u"AddRecord failed: "_s + dialogs.messages.join(u' '));
        const double end = NowMs();
        if (disabled.disabledAt < dialogs.answeredAt)
            fatal(u"AddRecord did not disable Command1"_s);
        steps.push_back(end - dialogs.answeredAt);
        saves.push_back(end - disabled.disabledAt);
        for (const Change &change : changes.seen)
            appended = appended && change.removed == 0 && change.position >= before;
        appended = appended && changes.seen.size() == 1;
        QCoreApplication::processEvents();

        // The records file's own save of the same text as a whole, and the floor: the same bytes, already
        // encoded. Both go to a log of their own, so that the window's log stays as the window knows it.
        const QString text = text1->text();
        {
            QFile reset(spare.logPath());
            if (!reset.open(QIODevice::WriteOnly | QIODevice::Truncate) || reset.write("old") != 3)
                fatal(u"cannot write "_s + spare.logPath());
        }
        OverrideAppFolder(spare.path());
        // The save of a window that loaded that log and whose player then set the whole text; the load
        // is not timed.
        WindowDouble edited;
        if (edited.load())
            fatal(u"LoadRecords failed"_s);
        edited.edit(Cp1251::Encode(text));
        double start = NowMs();
        if (edited.save().error)
            fatal(u"SaveRecords failed"_s);
        fileSaves.push_back(NowMs() - start);
        OverrideAppFolder(folder.path());

        const QByteArray bytes = readFile(folder.logPath());
        start = NowMs();
        QSaveFile raw(spare.logPath());
        if (!raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size() || !raw.commit())
            fatal(u"QSaveFile failed"_s);
        raws.push_back(NowMs() - start);

        texts.push_back(timed([&] { return text1->text(); })());
        rawTexts.push_back(timed([&] {
            QByteArray copy(bytes.size(), Qt::Uninitialized);
            std::memcpy(copy.data(), bytes.constData(), std::size_t(bytes.size()));
            return copy;
        })());
    }
    const double step = Median(steps);
    const double save = Median(saves);
    const double fileSave = Median(fileSaves);
    const double raw = Median(raws);
    const double bound = 5.0 + save;
    ratioRow(u"3"_s, u"AddRecord steps 3 to 6 on a 10 MB log (bound: 5 ms + the save itself, step 6)"_s, ms(step),
        ms(bound), step / bound, 1.00);
    checkRow(u"3"_s, u"AddRecord appends the record at the end, never sets the whole text"_s,
        appended ? u"inserted at the end"_s : u"text replaced"_s, appended);
    ratioRow(u"3"_s, u"save of a 10 MB log, SaveRecords of its text (floor: QSaveFile of the same raw bytes)"_s,
        ms(fileSave), ms(raw), fileSave / raw, 1.50);
    figureRow(u"-"_s, u"step 6 as a whole, from the document to the file (floor: QSaveFile of the same raw bytes)"_s,
        ms(save), ms(raw), save / raw);
    figureRow(u"-"_s, u"the exact text of a 10 MB window, Text() (floor: a copy of its bytes)"_s, ms(Median(texts)),
        ms(Median(rawTexts)), Median(texts) / Median(rawTexts));
}

// What the allocator has handed out and not had back: the memory in use, without the freed memory that it
// keeps for later.
double inUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / double(MB);
}

double residentMB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        fatal(u"no /proc/self/statm"_s);
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / double(MB);
}

double peakMB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        fatal(u"no /proc/self/status"_s);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return double(line.mid(6).trimmed().split(' ').value(0).toLongLong()) * 1024.0 / double(MB);
    }
    return 0;
}

// The peak from here on: the kernel forgets the peak so far.
void resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int memoryChild(const QString &kind, const QString &folder)
{
    OverrideAppFolder(folder);
    {
        // Fonts, styles and the text layout's own caches, which either side would load first.
        QPlainTextEdit warm;
        warm.setPlainText(u"Разогрев\nwarm-up"_s);
        warm.show();
        PaintWatch watch;
        watch.wait();
    }
    QCoreApplication::processEvents();
    const double before = residentMB();
    const double inUseBefore = inUseMB();
    resetPeak();

    TimedDialogs dialogs {QString()};
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    QPlainTextEdit bare;
    PaintWatch watch;
    if (kind == u"ours"_s) {
        if (!holder.show())
            fatal(u"the records window did not open"_s);
    } else {
        bare.setFixedSize(textBoxSize(GridWindow::RecordsSettings));
        bare.setPlainText(bareDecode(readFile(folder + u"/rek/rek.log"_s)));
        bare.show();
    }
    if (!watch.wait())
        fatal(u"not painted"_s);
    const double after = residentMB();
    std::printf("%.3f %.3f %.3f\n", inUseMB() - inUseBefore, after - before, peakMB() - before);
    return 0;
}

void memoryFigures(const QString &self)
{
    progress(u"memory, each in a process of its own"_s);
    const TempAppFolder folder(MakeRecordsLog(LogBytes));
    std::vector<double> ours[3];
    std::vector<double> bare[3];
    for (int run = 0; run < 3; ++run) {
        for (const QString &kind : {u"ours"_s, u"bare"_s}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(self, {u"memory"_s, kind, folder.path()});
            if (!child.waitForFinished(300000) || child.exitCode() != 0)
                fatal(u"the memory child failed"_s);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            auto &into = kind == u"ours"_s ? ours : bare;
            for (int i = 0; i < 3; ++i)
                into[i].push_back(figures.value(i).toDouble());
        }
    }
    const double resident = Median(ours[1]);
    const double bareResident = Median(bare[1]);
    ratioRow(u"4"_s, u"resident memory the records window adds with a 10 MB log (floor: the bare widget, same text)"_s,
        megabytes(resident), megabytes(bareResident), resident / bareResident, 1.20);
    figureRow(u"-"_s, u"memory in use it adds, by the allocator's count (floor: the bare widget, same text)"_s,
        megabytes(Median(ours[0])), megabytes(Median(bare[0])), Median(ours[0]) / Median(bare[0]));
    figureRow(u"-"_s, u"peak resident memory while it opens (floor: the bare widget, same text)"_s,
        megabytes(Median(ours[2])), megabytes(Median(bare[2])), Median(ours[2]) / Median(bare[2]));
}

bool lastRecordVisible(TextView *box, const QString &lastRecord)
{
    // The log ends with the CR LF of its last save, so the last line is empty and the record is the one before.
    qsizetype start = box->lineStart(box->byteCount());
    if (start == box->byteCount() && start >= 2)
        start = box->lineStart(start - 2);
    if (box->text(start, box->lineEnd(start)) != lastRecord)
        return false;
    return box->viewport()->rect().contains(box->characterRect(start));
}

int bigLogChild(const QString &folder)
{
    OverrideAppFolder(folder);
    const QString logPath = folder + u"/rek/rek.log"_s;
    const QByteArray log = readFile(logPath);
    const QString lastRecord = Cp1251::Decode(LastRecordOf(log));

    TimedDialogs dialogs(u"Ёжик"_s);
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    double start = NowMs();
    {
        PaintWatch watch;
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open"_s);
    }
    std::printf("open %.1f\n", NowMs() - start);
    std::fflush(stdout);

    TextView *text1 = holder.existing()->Text1();
    start = NowMs();
    {
        PaintWatch watch;
        text1->verticalScrollBar()->setValue(text1->verticalScrollBar()->maximum());
        watch.wait();
    }
    std::printf("scrolled %d %.1f\n", lastRecordVisible(text1, lastRecord) ? 1 : 0, NowMs() - start);
    std::fflush(stdout);

    QPushButton command1;
    const QString line = RecordLine(u"Ёжик"_s, u"3"_s, u" Квадрат: "_s, 5);
    if (AddRecord(holder, dialogs, command1, u"3"_s, u" Квадрат: "_s, 5) != RecordEntry::Saved)
        fatal(u"AddRecord failed: "_s + dialogs.messages.join(u' '));
    const double saved = NowMs() - dialogs.answeredAt;
    const QByteArray after = readFile(logPath);
    const bool whole = after == log + Cp1251::Encode(line) + "\r\n";
    std::printf("saved %d %.1f\n", whole ? 1 : 0, saved);
    return 0;
}

void bigLogFigures(const QString &self)
{
    progress(u"a 50 MB log, in a process of its own"_s);
    const TempAppFolder folder(MakeRecordsLog(BigLogBytes));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {u"biglog"_s, folder.path()});
    const bool finished = child.waitForFinished(600000);
    const bool clean = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    QString open = u"no window"_s;
    QString scrolled = u"not shown"_s;
    QString saved = u"not saved"_s;
    bool shown = false;
    bool whole = false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "open")
            open = ms(f.value(1).toDouble());
        if (f.value(0) == "scrolled") {
            shown = f.value(1) == "1";
            scrolled = (shown ? u"shown, "_s : u"not shown, "_s) + ms(f.value(2).toDouble());
        }
        if (f.value(0) == "saved") {
            whole = f.value(1) == "1";
            saved = (whole ? u"log + record + CR LF, "_s : u"wrong content, "_s) + ms(f.value(2).toDouble());
        }
    }
    const QString end = clean ? QString() : u" (the process crashed)"_s;
    checkRow(u"2"_s, u"a 50 MB log opens"_s, open + end, clean && open != u"no window"_s);
    checkRow(u"2"_s, u"a 50 MB log shows its last record when scrolled to the end"_s, scrolled + end, clean && shown);
    checkRow(u"2"_s, u"a 50 MB log saves (AddRecord steps 3 to 6)"_s, saved + end, clean && whole);
}

// The save of a win as the player meets it, from the name entered to the record's bytes synced to the
// disk, with the records window open on a log of `bytes`: the median of nine wins, in ms. The log is
// synced first, so that no win pays for the bytes that made it.
int winSaveChild(const QString &folder)
{
    OverrideAppFolder(folder);
    const QString logPath = folder + u"/rek/rek.log"_s;
    {
        QFile log(logPath);
        if (!log.open(QIODevice::ReadWrite) || ::fsync(log.handle()) != 0)
            fatal(u"cannot sync "_s + logPath);
    }
    TimedDialogs dialogs(u"Ёжик"_s);
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    {
        PaintWatch watch;
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open"_s);
    }
    QPushButton command1;
    std::vector<double> wins;
    for (int run = 0; run < 9; ++run) {
        if (AddRecord(holder, dialogs, command1, u"3"_s, u" Квадрат: "_s, 5) != RecordEntry::Saved)
            fatal(u"AddRecord failed: "_s + dialogs.messages.join(u' '));
        wins.push_back(NowMs() - dialogs.answeredAt);
        QCoreApplication::processEvents();
    }
    std::printf("%.3f\n", Median(wins));
    return 0;
}

// The writer's start, as a save runs it: a request that it answers at once ("changed": the game saw no log),
// through the games' own way of running it, against the same run of /bin/true, which does nothing.
void writerStartFigures()
{
    progress(u"the writer's start against a bare run of /bin/true"_s);
    const TempAppFolder folder(MakeRecordsLog(10 * 1024));
    const QString writer = folder.path() + u"/rek-writer"_s;
    const QByteArray request = "rek-writer 1\nid 0123456789abcdef\nknown none\nappend 0\n";
    const auto median = [](const QString &program, const QByteArray &input) {
        std::vector<double> times;
        for (int run = 0; run < 51; ++run) {
            const double start = Timing::NowMs();
            if (!std::holds_alternative<QByteArray>(RunProgram(program, {input}, LockWait())))
                fatal(program + u" did not run"_s);
            times.push_back(Timing::NowMs() - start);
        }
        return Timing::Median(times);
    };
    const double floor = median(u"/bin/true"_s, QByteArray());
    const double ours = median(writer, request);
    figureRow(u"3"_s,
        u"the writer's start: a request answered at once, run as a save runs it (floor: /bin/true run the same way, "
        u"posix_spawn and wait; 51 runs)"_s,
        ms(ours), ms(floor), ours / floor);
}

void winSaveFigures(const QString &self)
{
    writerStartFigures();
    const std::pair<QString, qsizetype> sizes[]
        = {{u"10 KB"_s, 10 * 1024}, {u"10 MB"_s, LogBytes}, {u"50 MB"_s, BigLogBytes}};
    double floor = 0;
    for (const auto &[name, bytes] : sizes) {
        progress(u"the save of a win on a "_s + name + u" log, in a process of its own"_s);
        const TempAppFolder folder(MakeRecordsLog(bytes));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {u"winsave"_s, folder.path()});
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            fatal(u"the win on a "_s + name + u" log failed"_s);
        const double ours = child.readAllStandardOutput().trimmed().toDouble();
        if (floor == 0) {
            floor = ours;
            figureRow(u"3"_s, u"save of a win with a 10 KB log, name entered to bytes synced"_s, ms(ours), u"-"_s, -1);
            continue;
        }
        ratioRow(u"3"_s,
            u"save of a win with a "_s + name + u" log, name entered to bytes synced (floor: the same with 10 KB)"_s,
            ms(ours), ms(floor), ours / floor, 1.50);
    }
}

// The save of a record by a records window that the player did not edit, when another player changed one
// byte in the middle of a 10 MB log since the window loaded it (the whole log is read and compared, and
// the record appended) against the same save when nobody wrote since (the record appended alone). The
// file's own save, without the window's showing of the changed log.
void staleSaveFigures()
{
    progress(u"the save of a stale window on a 10 MB log changed in place"_s);
    const TempAppFolder folder(MakeRecordsLog(LogBytes));
    const auto save = [&folder](bool changed) {
        WindowDouble window;
        if (window.load())
            fatal(u"LoadRecords failed"_s);
        if (changed) {
            QFile log(folder.logPath());
            const qint64 middle = LogBytes / 2;
            char byte = 0;
            if (!log.open(QIODevice::ReadWrite) || !log.seek(middle) || !log.getChar(&byte) || !log.seek(middle)
                || !log.putChar(byte == '#' ? '%' : '#'))
                fatal(u"cannot change "_s + folder.logPath());
        }
        window.append(RecordLine(u"Ёжик"_s, u"3"_s, u" Квадрат: "_s, 5));
        const double start = NowMs();
        const SavedRecords saved = window.save();
        const double elapsed = NowMs() - start;
        const bool reloaded = std::holds_alternative<LogText>(saved.shown);
        if (saved.error || reloaded != changed)
            fatal(u"the save of a stale window did not append as it should: "_s
                + (saved.error ? saved.error->reason : u"reloaded %1, changed %2"_s.arg(reloaded).arg(changed)));
        return elapsed;
    };
    const auto [ours, floor] = interleaved(
        9, [&save] { return save(true); }, [&save] { return save(false); });
    figureRow(u"3"_s,
        u"save of a record by an unedited window, 10 MB log changed in place since its load (floor: the same, "
        u"unchanged)"_s,
        ms(ours), ms(floor), ours / floor);
}

// The real clock, counted, to tell how often one draw reads it.
class CountingClock : public Clock
{
public:
    float TimeOfDaySeconds() override
    {
        ++reads;
        return m_clock.TimeOfDaySeconds();
    }

    long long reads = 0;

private:
    SystemClock m_clock;
};

// The median of nine runs of 10 000 draws, in ms.
double drawRuns()
{
    SystemClock clock;
    SplitMixGenerator random;
    GridGame game(clock, random);
    std::vector<double> runs;
    for (int run = 0; run < 9; ++run) {
        const double start = NowMs();
        for (int i = 0; i < Draws; ++i)
            game.NewGame();
        runs.push_back(NowMs() - start);
    }
    return Median(runs);
}

int drawChild()
{
    std::printf("%.3f\n", drawRuns());
    return 0;
}

void drawFigures(const QString &self)
{
    progress(u"the grid game's draws, in processes of their own"_s);
    // The draw only computes: what the machine's other work adds differs from one process to the next, so
    // the bound is judged on the fastest of five processes, and the median of the five is shown beside it.
    std::vector<double> children;
    for (int child = 0; child < 5; ++child) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(self, {u"draw"_s});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            fatal(u"the draw child failed"_s);
        children.push_back(process.readAllStandardOutput().trimmed().toDouble());
    }
    const double fastest = *std::min_element(children.begin(), children.end());
    ratioRow(u"5"_s,
        u"10 000 draws of the grid game, real clock and generator (bound: 50 ms; fastest of 5 processes)"_s,
        ms(fastest), ms(50), fastest / 50.0, 1.00);
    figureRow(u"-"_s, u"10 000 draws, the median of the 5 processes (bound: 50 ms)"_s, ms(Median(children)), ms(50),
        Median(children) / 50.0);

    SystemClock clock;
    SplitMixGenerator random;
    CountingClock counting;
    GridGame counted(counting, random);
    counting.reads = 0;
    for (int i = 0; i < Draws; ++i)
        counted.NewGame();

    constexpr int reads = 1000000;
    float sum = 0;
    const double start = NowMs();
    for (int i = 0; i < reads; ++i)
        sum += clock.TimeOfDaySeconds();
    const double perRead = (NowMs() - start) * 1e6 / reads;
    figureRow(u"-"_s,
        u"clock reads per draw: "_s + QString::number(double(counting.reads) / Draws, 'f', 0)
            + u"; one read of SystemClock"_s,
        QString::number(perRead, 'f', 1) + u" ns"_s, sum > 0 ? u"-"_s : u"(midnight)"_s, -1);
}

// A log of `bytes` bytes made of one kind of content: record lines, CR LF pairs, one unbroken line or NUL bytes.
QByteArray boxLog(const QString &kind, qsizetype bytes)
{
    if (kind == u"records"_s)
        return MakeRecordsLog(bytes);
    if (kind == u"crlf"_s)
        return QByteArray("\r\n").repeated(bytes / 2);
    if (kind == u"line"_s)
        return QByteArray(bytes, char(0xFF)); // "я"
    return QByteArray(bytes, '\0');
}

// Sends a key to the box and waits for its repaint; the time from the key to the end of the paint, in ms.
double keyAndPaint(TextView *box, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    PaintWatch watch;
    const double start = NowMs();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(box, &release);
    if (!watch.wait())
        fatal(u"the box was not painted after a key"_s);
    return NowMs() - start;
}

// Opens FOLDER/rek/rek.log in tessmir's records window after its floor (the same file read and decoded by
// the table), then times what the player does in it; one line per figure: name and value.
int boxChild(const QString &kind, const QString &folder)
{
    OverrideAppFolder(folder);
    const QString logPath = folder + u"/rek/rek.log"_s;
    {
        // Fonts, styles and the text layout's own caches, which either side would load first.
        TextView warm;
        warm.setText(u"Разогрев\r\nwarm-up"_s);
        warm.show();
        PaintWatch watch;
        watch.wait();
    }
    double start = NowMs();
    qsizetype decoded = bareDecode(readFile(logPath)).size();
    const double floor = NowMs() - start;
    QCoreApplication::processEvents();
    const double before = residentMB();
    resetPeak();

    if (kind == u"alone"_s) {
        start = NowMs();
        TextView box;
        box.resize(textBoxSize(GridWindow::RecordsSettings));
        box.setBytes(readFile(logPath));
        box.show();
        PaintWatch watch;
        if (!watch.wait())
            fatal(u"the box was not painted"_s);
        const double open = NowMs() - start;
        std::printf("floor %.3f\nopen %.3f\npeak %.3f\n", floor, open, peakMB() - before);
        return 0;
    }
    TimedDialogs dialogs(u"Ёжик"_s);
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    start = NowMs();
    {
        PaintWatch watch;
        if (!holder.show() || !watch.wait())
            fatal(u"the records window did not open"_s);
    }
    const double open = NowMs() - start;
    const double peak = peakMB() - before;
    TextView *text1 = holder.existing()->Text1();
    if (text1->byteCount() != decoded)
        fatal(u"the records window holds another text"_s);
    text1->setFocus();
    std::printf("floor %.3f\nopen %.3f\npeak %.3f\n", floor, open, peak);
    std::printf("end %.3f\n", keyAndPaint(text1, Qt::Key_End, Qt::ControlModifier));
    std::printf("home %.3f\n", keyAndPaint(text1, Qt::Key_Home, Qt::ControlModifier));
    std::vector<double> pages;
    for (int i = 0; i < 9; ++i)
        pages.push_back(keyAndPaint(text1, Qt::Key_PageDown, Qt::NoModifier));
    std::printf("pagedown %.3f\n", Median(pages));
    keyAndPaint(text1, Qt::Key_End, Qt::ControlModifier);
    std::vector<double> keys;
    for (int i = 0; i < 9; ++i)
        keys.push_back(keyAndPaint(text1, Qt::Key_X, Qt::NoModifier, u"x"_s));
    std::printf("key %.3f\n", Median(keys));

    // A record appended to the shown window with its repaint, against a record appended to a byte array
    // of the same size and the same box painted again.
    const QString line = RecordLine(u"Вася"_s, u"12"_s, u" Квадрат: "_s, 17);
    const QByteArray lineBytes = Cp1251::Encode(line);
    QByteArray array = readFile(logPath);
    const auto [ours, bare] = interleaved(
        30,
        [&] {
            const double at = NowMs();
            text1->appendText(line);
            text1->viewport()->repaint();
            return NowMs() - at;
        },
        [&] {
            const double at = NowMs();
            array.append(lineBytes);
            text1->viewport()->repaint();
            return NowMs() - at;
        });
    std::printf("append %.3f\nappendfloor %.3f\n", ours, bare);
    // The exact bytes of the whole text after the edits above, against a copy of as many bytes of the text as
    // it was loaded, which most of them still are.
    const QByteArrayView loaded = text1->bytesAsSet();
    const qsizetype length = text1->byteCount();
    const auto copyBytes = timed([&] {
        QByteArray copy(length, Qt::Uninitialized);
        std::memcpy(copy.data(), loaded.data(), std::size_t(std::min(length, loaded.size())));
        return copy;
    });
    const auto [exact, copied] = interleaved(9, timed([&] { return text1->bytes(); }), copyBytes);
    std::printf("bytes %.3f\ncopy %.3f\n", exact, copied);
    return 0;
}

// Runs the box's child on a log and reads its figures.
QHash<QString, double> boxFigures(const QString &self, const QByteArray &log, const QString &kind = u"window"_s)
{
    const TempAppFolder folder(log);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {u"box"_s, kind, folder.path()});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fatal(u"the records box's child failed"_s);
    QHash<QString, double> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2)
            figures.insert(QString::fromLatin1(f[0]), f[1].toDouble());
    }
    return figures;
}

// The records box over logs of 1, 10 and 64 MiB, each in a process of its own: its opening against reading
// and decoding the file, its memory against the file's size, what the player does in it, and logs of one
// kind of content against record lines of the same size.
void boxFigures(const QString &self)
{
    constexpr qsizetype MiB = 1024 * 1024;
    QHash<QString, double> records64;
    for (const qsizetype size : {MiB, 10 * MB, 64 * MiB}) {
        const QString name = size == MiB ? u"1 MiB"_s : size == 10 * MB ? u"10 MB"_s : u"64 MiB"_s;
        progress(u"the records box with "_s + name + u" of record lines"_s);
        const QByteArray log = MakeRecordsLog(size).left(size);
        const QHash<QString, double> f = boxFigures(self, log);
        ratioRow(u"box"_s,
            u"open the records window with "_s + name + u" of records, shown and painted (floor: read, table decode)"_s,
            ms(f[u"open"_s]), ms(f[u"floor"_s]), f[u"open"_s] / f[u"floor"_s], 2.00);
        const double logMB = double(log.size()) / double(MB);
        ratioRow(u"box"_s, u"peak memory the records window adds with "_s + name + u" (floor: the log's size)"_s,
            megabytes(f[u"peak"_s]), megabytes(logMB), f[u"peak"_s] / logMB, 2.00);
        if (size == 10 * MB)
            ratioRow(u"box"_s, u"the exact bytes of a 10 MB window after an edit (floor: a copy of its bytes)"_s,
                ms(f[u"bytes"_s]), ms(f[u"copy"_s]), f[u"bytes"_s] / f[u"copy"_s], 1.20);
        // The box alone, from the file's bytes: what the window reaches once the log comes to it as bytes.
        const QHash<QString, double> alone = boxFigures(self, log, u"alone"_s);
        figureRow(u"-"_s,
            u"the box alone with "_s + name + u": read, set as bytes, shown and painted (floor: read, table decode)"_s,
            ms(alone[u"open"_s]), ms(alone[u"floor"_s]), alone[u"open"_s] / alone[u"floor"_s]);
        figureRow(u"-"_s, u"peak memory the box alone adds with "_s + name + u" (floor: the log's size)"_s,
            megabytes(alone[u"peak"_s]), megabytes(logMB), alone[u"peak"_s] / logMB);
        if (size != 64 * MiB) {
            figureRow(u"-"_s,
                u"a record appended to a shown "_s + name
                    + u" window, with the repaint (floor: appended to a byte array, the same repaint)"_s,
                ms(f[u"append"_s]), ms(f[u"appendfloor"_s]), f[u"append"_s] / f[u"appendfloor"_s]);
            continue;
        }
        records64 = f;
        const std::pair<QString, QString> keys[] = {{u"end"_s, u"Ctrl+End to the last line painted"_s},
            {u"key"_s, u"a key typed at the end and painted"_s}, {u"pagedown"_s, u"a page down, painted"_s}};
        for (const auto &[key, what] : keys) {
            const double ours = f[key];
            row(u"box"_s, what + u" at 64 MiB"_s, ms(ours), u"-"_s, -1, u"<= 16 ms"_s,
                ours <= 16 ? u"PASS"_s : u"FAIL"_s);
        }
        ratioRow(u"box"_s,
            u"a record appended to a shown 64 MiB window, with the repaint (floor: appended to a byte array, the "
            u"same repaint)"_s,
            ms(f[u"append"_s]), ms(f[u"appendfloor"_s]), f[u"append"_s] / f[u"appendfloor"_s], 1.50);
    }
    const std::pair<QString, QString> kinds[] = {{u"crlf"_s, u"64 MiB of CR LF pairs"_s},
        {u"line"_s, u"one unbroken 64 MiB line"_s}, {u"nul"_s, u"64 MiB of NUL bytes"_s}};
    for (const auto &[kind, what] : kinds) {
        progress(u"the records box with "_s + what);
        const QHash<QString, double> f = boxFigures(self, boxLog(kind, 64 * MiB));
        ratioRow(u"box"_s, u"open the records window with "_s + what + u" (floor: 64 MiB of record lines)"_s,
            ms(f[u"open"_s]), ms(records64[u"open"_s]), f[u"open"_s] / records64[u"open"_s], 2.00);
        ratioRow(u"box"_s, u"peak memory it adds with "_s + what + u" (floor: 64 MiB of record lines)"_s,
            megabytes(f[u"peak"_s]), megabytes(records64[u"peak"_s]), f[u"peak"_s] / records64[u"peak"_s], 2.00);
        row(u"box"_s, u"Ctrl+End to the end painted, "_s + what, ms(f[u"end"_s]), u"-"_s, -1, u"<= 16 ms"_s,
            f[u"end"_s] <= 16 ? u"PASS"_s : u"FAIL"_s);
    }
}

int goals(const QString &self, const QStringList &only)
{
    // In the order of the goals: the records window's opening, the big log, the append and the save, the
    // memory, the draw.
    const std::pair<QString, std::function<void()>> groups[] = {
        {u"open"_s, openFigures},
        {u"longline"_s, longLineFigures},
        {u"biglog"_s,
            [&] {
                bigLogFigures(self);
            }},
        {u"codec"_s, codecFigures},
        {u"append"_s, appendFigures},
        {u"addrecord"_s, addRecordFigures},
        {u"stalesave"_s, staleSaveFigures},
        {u"winsave"_s,
            [&] {
                winSaveFigures(self);
            }},
        {u"memory"_s,
            [&] {
                memoryFigures(self);
            }},
        {u"draw"_s,
            [&] {
                drawFigures(self);
            }},
        {u"merge"_s, mergeFigures},
        {u"box"_s,
            [&] {
                boxFigures(self);
            }},
    };
    for (const auto &[name, run] : groups) {
        if (only.isEmpty() || only.contains(name))
            run();
    }
    return 0;
}

int sweep()
{
    // The first window of the process pays for the fonts.
    {
        const TempAppFolder folder(MakeRecordsLog(MB));
        openOurs(GridWindow::RecordsSettings);
        openBare(folder.logPath(), textBoxSize(GridWindow::RecordsSettings));
    }
    for (const int size : {1, 2, 5, 10, 20, 50}) {
        progress(u"opening a "_s + QString::number(size) + u" MB log"_s);
        const TempAppFolder folder(MakeRecordsLog(size * MB));
        const auto [ours, floor] = interleaved(
            3, [&] { return openOurs(GridWindow::RecordsSettings); },
            [&] { return openBare(folder.logPath(), textBoxSize(GridWindow::RecordsSettings)); });
        std::printf("%d %.1f %.1f\n", size, ours, floor);
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString self = QCoreApplication::applicationFilePath();
    const QString command = args.value(0);
    if (command == u"goals"_s)
        return goals(self, args.mid(1));
    if (command == u"sweep"_s)
        return sweep();
    if (command == u"version"_s) {
        std::printf("%s\n", qVersion());
        return 0;
    }
    if (command == u"memory"_s && args.size() == 3)
        return memoryChild(args[1], args[2]);
    if (command == u"biglog"_s && args.size() == 2)
        return bigLogChild(args[1]);
    if (command == u"winsave"_s && args.size() == 2)
        return winSaveChild(args[1]);
    if (command == u"draw"_s)
        return drawChild();
    if (command == u"box"_s && args.size() == 3)
        return boxChild(args[1], args[2]);
    std::fprintf(stderr,
        "usage: recordsbench goals [GROUP...] | sweep | version | memory ours|bare FOLDER | biglog FOLDER | "
        "winsave FOLDER | draw | box window|alone FOLDER\n");
    return 2;
}

#include "recordsbench.moc"
