// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The writer's requests, each carried out by the real program, copied into a temporary folder with its
// score folder beside it.

#include "logwriter/logdigest.h"
#include "logwriter/protocol.h"
#include "logwriter/writerstate.h"
#include "tests/logwriter/writerfolder.h"
#include "tests/logwriter/writerrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace LogWriter;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LogWriter::Operation)
Q_DECLARE_METATYPE(LogWriter::Outcome)
Q_DECLARE_METATYPE(LogWriter::Refusal)

namespace
{
enum class Known { AsItIs, None, StaleDigest };
enum class Setup { Log, NoLog };

std::optional<LogState> knownFor(Known known, const std::optional<LogState> &now)
{
    switch (known) {
    case Known::AsItIs:
        return now;
    case Known::None:
        return std::nullopt;
    case Known::StaleDigest: {
        LogState stale = now.value_or(LogState {1, 2, 3, 4});
        stale.digest ^= 1;
        return stale;
    }
    }
    return now;
}

QByteArray copyContent(const WriterFolder &folder, const std::string &name)
{
    QFile file(folder.scoreFile(QString::fromStdString(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no copy>");
}

// Lines of 16 bytes up to `size`.
QByteArray lines(qint64 size, char letter)
{
    QByteArray line = QByteArray(14, letter) + "\r\n";
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

enum class Stream { File, Pipe };

// The writer's answer to `input` handed through a pipe, as the games hand it; with `keepOpen`, the pipe
// stays open after it, as from a caller that stalls.
QByteArray runThroughPipe(const WriterFolder &folder, const QByteArray &input, bool keepOpen = false)
{
    QProcess writer;
    writer.setProgram(folder.program());
    writer.start();
    if (!writer.waitForStarted())
        return "<not started>";
    writer.write(input);
    if (!writer.waitForBytesWritten())
        return "<not written>";
    if (!keepOpen)
        writer.closeWriteChannel();
    if (!writer.waitForFinished(30'000))
        return "<no end>";
    return writer.readAllStandardOutput();
}

// The writer's lock file with `text`, as a run of the writer would have left it or as a test makes it.
bool writeLockFile(const WriterFolder &folder, const std::string &text)
{
    QFile lock(folder.scoreFile(u"rek.lock"_s));
    return lock.open(QIODevice::WriteOnly) && lock.write(text.data(), qint64(text.size())) == qint64(text.size());
}

std::optional<Answer> answerOf(const QByteArray &text)
{
    return ParseAnswer(std::string_view(text.constData(), std::size_t(text.size())));
}
} // namespace

Q_DECLARE_METATYPE(Known)
Q_DECLARE_METATYPE(Stream)
Q_DECLARE_METATYPE(Setup)

class TestWriterRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void notPlainFiles_data();
    void notPlainFiles();
    void badInput_data();
    void badInput();
    void wholeBytesNotAsAnnouncedLeaveTheLog_data();
    void wholeBytesNotAsAnnouncedLeaveTheLog();
    void stalledWholeRequestLetsTheLockGo();
    void staleCacheIsReadAgain();
    void retriedRequestIsWrittenOnce();
    void overTheLimitTrimsTheOldestLines_data();
    void overTheLimitTrimsTheOldestLines();
    void appendOnALargeLogReadsNothing();
    void failedWriteLeavesTheLog_data();
    void failedWriteLeavesTheLog();
    void onlyTheNewestCopiesAreKept();
    void cutAppendIsCompletedByTheNextRun_data();
    void cutAppendIsCompletedByTheNextRun();
    void lockContentNotTheWritersIsDropped_data();
    void lockContentNotTheWritersIsDropped();
};

void TestWriterRequests::requests_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Known>("known");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("after");
    // The old log, when a copy of it is to be kept.
    QTest::addColumn<QByteArray>("replaced");

    const QByteArray a = "Ив 3\r\n";
    const QByteArray b = "Пе 9\r\n";
    const QByteArray none = "<no log>";
    QTest::newRow("append") << Setup::Log << a << Known::AsItIs << Operation::Append << b << Outcome::Written << a + b
                            << QByteArray();
    QTest::newRow("append to an empty log") << Setup::Log << QByteArray() << Known::AsItIs << Operation::Append << b
                                            << Outcome::Written << b << QByteArray();
    QTest::newRow("append, no log yet") << Setup::NoLog << QByteArray() << Known::None << Operation::Append << b
                                        << Outcome::Written << b << QByteArray();
    QTest::newRow("whole, a line changed")
        << Setup::Log << a + b << Known::AsItIs << Operation::Whole << b + b << Outcome::Written << b + b << a + b;
    QTest::newRow("whole, lines added") << Setup::Log << a << Known::AsItIs << Operation::Whole << a + b
                                        << Outcome::Written << a + b << QByteArray();
    QTest::newRow("whole, the log emptied") << Setup::Log << a << Known::AsItIs << Operation::Whole << QByteArray()
                                            << Outcome::Written << QByteArray() << a;
    QTest::newRow("whole, an empty log") << Setup::Log << QByteArray() << Known::AsItIs << Operation::Whole << a
                                         << Outcome::Written << a << QByteArray();
    QTest::newRow("whole, no log yet") << Setup::NoLog << QByteArray() << Known::None << Operation::Whole << a
                                       << Outcome::Written << a << QByteArray();
    QTest::newRow("stale digest, append")
        << Setup::Log << a << Known::StaleDigest << Operation::Append << b << Outcome::Changed << a << QByteArray();
    QTest::newRow("stale digest, whole") << Setup::Log << a << Known::StaleDigest << Operation::Whole << b
                                         << Outcome::Changed << a << QByteArray();
    QTest::newRow("the game saw no log, there is one")
        << Setup::Log << a << Known::None << Operation::Append << b << Outcome::Changed << a << QByteArray();
    QTest::newRow("the game saw a log, there is none")
        << Setup::NoLog << QByteArray() << Known::StaleDigest << Operation::Append << b << Outcome::Changed << none
        << QByteArray();
}

void TestWriterRequests::requests()
{
    // Guards against a write over a log that the game has not seen, a lost or doubled append, a whole
    // write that keeps no copy of what it replaced (or one that it does not need), and an answer that
    // does not tell the log as it is.
    QFETCH(Setup, setup);
    QFETCH(QByteArray, before);
    QFETCH(Known, known);
    QFETCH(Operation, operation);
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, replaced);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    if (setup == Setup::Log)
        folder.writeLog(before);
    const auto answer = folder.run(WriterFolder::RequestFor(operation, knownFor(known, folder.logState()), bytes));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, outcome);
    QCOMPARE(folder.log(), after);
    QVERIFY(answer->log == folder.logState());
    QCOMPARE(QString::fromStdString(answer->folder), QDir(folder.scoreFolder()).canonicalPath());
    if (replaced.isNull()) {
        QCOMPARE(answer->copies.size(), std::size_t(0));
        QCOMPARE(folder.copies(), QStringList());
    } else {
        QCOMPARE(answer->copies.size(), std::size_t(1));
        QCOMPARE(answer->copies[0].kind, CopyKind::Replaced);
        QCOMPARE(folder.copies(), QStringList {QString::fromStdString(answer->copies[0].name)});
        QCOMPARE(copyContent(folder, answer->copies[0].name), replaced);
        struct stat status {
        };
        QVERIFY(::stat(QFile::encodeName(folder.scoreFile(QString::fromStdString(answer->copies[0].name))).constData(),
                    &status)
            == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0644));
    }
}

void TestWriterRequests::notPlainFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Operation>("operation");

    for (const QString &kind : {u"fifo"_s, u"folder"_s, u"link"_s}) {
        QTest::addRow("the log a %s", qPrintable(kind)) << u"rek.log"_s << kind << Operation::Append;
        QTest::addRow("the lock a %s", qPrintable(kind)) << u"rek.lock"_s << kind << Operation::Append;
        QTest::addRow("the spare a %s", qPrintable(kind)) << u"rek.next"_s << kind << Operation::Whole;
    }
}

void TestWriterRequests::notPlainFiles()
{
    // Guards against a writer that blocks on a fifo, writes through a link to a file elsewhere, or takes
    // a folder for a file; the other files stay as they were.
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(Operation, operation);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray log = "Ив 3\r\n";
    const QString outside = folder.path() + u"/outside"_s;
    QFile target(outside);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(log);
    target.close();
    if (name != u"rek.log"_s)
        folder.writeLog(log);
    // As a game knows the log: none, where the log is the file that is not plain.
    const std::optional<LogState> known = folder.logState();
    const QByteArray path = QFile::encodeName(folder.scoreFile(name));
    if (kind == u"fifo"_s)
        QVERIFY(::mkfifo(path.constData(), 0666) == 0);
    else if (kind == u"folder"_s)
        QVERIFY(::mkdir(path.constData(), 0777) == 0);
    else
        QVERIFY(::symlink(QFile::encodeName(outside).constData(), path.constData()) == 0);

    const auto answer = folder.run(WriterFolder::RequestFor(operation, known, "Пе 9\r\n"));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Refused);
    QCOMPARE(answer->refusal, Refusal::NotPlainFile);
    QFile after(outside);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), log);
    if (name != u"rek.log"_s)
        QCOMPARE(folder.log(), log);
}

void TestWriterRequests::badInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Refusal>("refusal");

    const std::string good = FormatRequest(WriterFolder::RequestFor(Operation::Append, std::nullopt, "Пе 9\r\n"));
    QTest::newRow("nothing") << QByteArray() << Refusal::BadRequest;
    QTest::newRow("another program's text") << QByteArray("GET / HTTP/1.0\r\n\r\n") << Refusal::BadRequest;
    QTest::newRow("cut short") << QByteArray::fromStdString(good.substr(0, good.size() - 1)) << Refusal::BadRequest;
    QTest::newRow("bytes after the request") << QByteArray::fromStdString(good + "x") << Refusal::BadRequest;
    QTest::newRow("bytes alone over the limit") << QByteArray::fromStdString(
        FormatRequest(WriterFolder::RequestFor(Operation::Whole, std::nullopt, QByteArray(MaxLogSize + 1, 'x'))))
                                                << Refusal::TooLarge;
}

void TestWriterRequests::badInput()
{
    // Guards against a writer that acts on a request it did not read whole, and one that gives no answer
    // that the game can turn into a message.
    QFETCH(QByteArray, input);
    QFETCH(Refusal, refusal);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray text = folder.runRaw(input);
    const auto answer = ParseAnswer(std::string_view(text.constData(), std::size_t(text.size())));
    QVERIFY2(answer, text.constData());
    QCOMPARE(answer->outcome, Outcome::Refused);
    QCOMPARE(answer->refusal, refusal);
    QCOMPARE(
        QDir(folder.scoreFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

void TestWriterRequests::wholeBytesNotAsAnnouncedLeaveTheLog_data()
{
    QTest::addColumn<Stream>("stream");
    QTest::addColumn<int>("change");
    // The bytes of a whole write go into the spare before the writer can see that they end where the
    // header says: through a pipe they are moved in the kernel, from a file they are read and written.
    QTest::newRow("one byte short, through a pipe") << Stream::Pipe << -1;
    QTest::newRow("one byte more, through a pipe") << Stream::Pipe << 1;
    QTest::newRow("one byte short, from a file") << Stream::File << -1;
    QTest::newRow("one byte more, from a file") << Stream::File << 1;
}

void TestWriterRequests::wholeBytesNotAsAnnouncedLeaveTheLog()
{
    // Guards against a whole write that swaps in a spare holding what a cut or overlong request sent.
    QFETCH(Stream, stream);
    QFETCH(int, change);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = "Ив 3\r\nПе 9\r\n";
    folder.writeLog(before);
    const QByteArray bytes = lines(3 * 1024 * 1024, 'w');
    std::string text = FormatRequest(WriterFolder::RequestFor(Operation::Whole, folder.logState(), bytes));
    if (change < 0)
        text.pop_back();
    else
        text += 'x';
    const QByteArray input = QByteArray::fromStdString(text);
    const auto answer = answerOf(stream == Stream::Pipe ? runThroughPipe(folder, input) : folder.runRaw(input));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Refused);
    QCOMPARE(answer->refusal, Refusal::BadRequest);
    QCOMPARE(folder.log(), before);
    QCOMPARE(folder.copies(), QStringList());
}

void TestWriterRequests::stalledWholeRequestLetsTheLockGo()
{
    // Guards against a caller that sends the header of a whole write and then nothing, without closing
    // its end, keeping the folder's lock from every other save for as long as it likes.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = "Ив 3\r\n";
    folder.writeLog(before);
    const QByteArray bytes = lines(1024, 'w');
    const std::string text = FormatRequest(WriterFolder::RequestFor(Operation::Whole, folder.logState(), bytes));
    const auto answer
        = answerOf(runThroughPipe(folder, QByteArray::fromStdString(text.substr(0, text.size() - 100)), true));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Refused);
    QCOMPARE(answer->refusal, Refusal::BadRequest);
    QCOMPARE(answer->error, ETIMEDOUT);
    QCOMPARE(folder.log(), before);
    QCOMPARE(folder.run(WriterFolder::RequestFor(Operation::Append, folder.logState(), "Си 1\r\n"))->outcome,
        Outcome::Written);
}

void TestWriterRequests::staleCacheIsReadAgain()
{
    // Guards against a cache that takes a log changed by hand within the tick of the file clock in which
    // the writer last wrote it for the log as the writer left it: identity, size and change time are the
    // same, only the bytes differ. Every game that read the log would then be told that it changed, at
    // every save.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    folder.writeLog("Ив 3\r\n");
    const LogState log = *folder.logState();
    struct stat status {
    };
    QCOMPARE(::stat(QFile::encodeName(folder.scoreFile(u"rek.log"_s)).constData(), &status), 0);
    WriterState state;
    state.log = CachedLog {log.device, log.inode, log.size,
        std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec, LogDigest("Ал 3\r\n")};
    const std::string text = FormatState(state);
    QVERIFY(writeLockFile(folder, text));

    const auto answer = folder.run(WriterFolder::RequestFor(Operation::Append, log, "Си 1\r\n"));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Written);
    QCOMPARE(folder.log(), QByteArray("Ив 3\r\nСи 1\r\n"));
    QVERIFY(answer->log == folder.logState());
}

void TestWriterRequests::retriedRequestIsWrittenOnce()
{
    // Guards against a game's retry, after it got no answer, writing its record twice, whether others
    // wrote in between or not.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    folder.writeLog("Ив 3\r\n");
    const QByteArray record = "Пе 9\r\n";
    const Request request = WriterFolder::RequestFor(Operation::Append, folder.logState(), record);
    QCOMPARE(folder.run(request)->outcome, Outcome::Written);
    const auto again = folder.run(request);
    QCOMPARE(again->outcome, Outcome::Written);
    QVERIFY(again->log == folder.logState());
    QCOMPARE(folder.run(WriterFolder::RequestFor(Operation::Append, folder.logState(), "Си 1\r\n"))->outcome,
        Outcome::Written);
    QCOMPARE(folder.run(request)->outcome, Outcome::Written);
    QCOMPARE(folder.log(), QByteArray("Ив 3\r\nПе 9\r\nСи 1\r\n"));
}

void TestWriterRequests::overTheLimitTrimsTheOldestLines_data()
{
    QTest::addColumn<qint64>("logSize");
    QTest::addColumn<qint64>("bytesSize");

    QTest::newRow("a full log, one record") << qint64(MaxLogSize) << qint64(16);
    QTest::newRow("a record that just passes") << qint64(MaxLogSize - 16) << qint64(32);
    // The log keeps less than half the limit when the bytes need more than the other half.
    QTest::newRow("bytes of most of the limit") << qint64(MaxLogSize / 2) << qint64(MaxLogSize - 32);
}

void TestWriterRequests::overTheLimitTrimsTheOldestLines()
{
    // Guards against a full log that stops every save for everybody, a trim that loses lines or cuts
    // one in two, and a message that cannot name the copy.
    QFETCH(qint64, logSize);
    QFETCH(qint64, bytesSize);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = lines(logSize, 'a');
    const QByteArray bytes = lines(bytesSize, 'b');
    folder.writeLog(before);
    const auto answer = folder.run(WriterFolder::RequestFor(Operation::Append, folder.logState(), bytes));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Written);
    QCOMPARE(answer->copies.size(), std::size_t(1));
    QCOMPARE(answer->copies[0].kind, CopyKind::Trimmed);
    const QByteArray moved = copyContent(folder, answer->copies[0].name);
    const QByteArray log = folder.log();
    QVERIFY(answer->log == folder.logState());
    QVERIFY(moved.endsWith("\r\n"));
    QVERIFY(log.endsWith(bytes));
    QVERIFY(moved.size() + log.size() == before.size() + bytes.size());
    QVERIFY(moved + log == before + bytes);
    QVERIFY(log.size() <= MaxLogSize);
    QVERIFY(log.size() - bytes.size() <= MaxLogSize / 2);
    QVERIFY(log.size() - bytes.size() > MaxLogSize / 2 - 16 || log.size() > MaxLogSize - 16);
}

void TestWriterRequests::appendOnALargeLogReadsNothing()
{
    // Guards against a win's save that reads the whole log each time (the writer's cache of the log's
    // digest), and against a cache that outlives a change of the log's.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    folder.writeLog(lines(50'000'000, 'a'));
    const auto readBy = [&folder](const QByteArray &bytes) {
        const std::string text = FormatRequest(WriterFolder::RequestFor(Operation::Append, folder.logState(), bytes));
        WriterRun run(
            folder.program(), QByteArray::fromStdString(text), folder.path(), {}, WriterRun::Answering::HeldBack);
        const qint64 read = run.bytesReadBeforeAnswering();
        const QByteArray answer = run.finish();
        return answer.startsWith("written ") ? read : -1;
    };
    QVERIFY(readBy("first\r\n") > 50'000'000);
    const qint64 cached = readBy("second\r\n");
    QVERIFY2(cached >= 0 && cached < 1'000'000, qPrintable(QString::number(cached)));
    // A change of the log's mode changes its change time only.
    QVERIFY(::chmod(QFile::encodeName(folder.scoreFile(u"rek.log"_s)).constData(), 0664) == 0);
    QVERIFY(readBy("third\r\n") > 50'000'000);
}

void TestWriterRequests::failedWriteLeavesTheLog_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<qint64>("logSize");
    QTest::addColumn<qint64>("bytesSize");
    QTest::addColumn<qint64>("fileSizeLimit");

    // The note of the append fits in the lock file; the log reaches the limit partway through the bytes.
    QTest::newRow("append") << Operation::Append << qint64(100'000) << qint64(10'000) << qint64(105'000);
    QTest::newRow("whole") << Operation::Whole << qint64(10'000) << qint64(100'000) << qint64(50'000);
}

void TestWriterRequests::failedWriteLeavesTheLog()
{
    // Guards against a save that fails partway (here a file size limit, as a full disk would) leaving a
    // part of its bytes in the log, and against a refused append whose note a later save completes: a
    // record reported as not saved must not be in the log, then or later.
    QFETCH(Operation, operation);
    QFETCH(qint64, logSize);
    QFETCH(qint64, bytesSize);
    QFETCH(qint64, fileSizeLimit);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = lines(logSize, 'a');
    folder.writeLog(before);
    const auto input = QByteArray::fromStdString(
        FormatRequest(WriterFolder::RequestFor(operation, folder.logState(), lines(bytesSize, 'b'))));
    WriterRun run(folder.program(), input, folder.path(), {}, WriterRun::Answering::Free, fileSizeLimit);
    QVERIFY(run.started());
    const QByteArray text = run.finish();
    const auto answer = ParseAnswer(std::string_view(text.constData(), std::size_t(text.size())));
    QVERIFY2(answer, text.constData());
    QCOMPARE(answer->outcome, Outcome::Refused);
    QCOMPARE(answer->refusal, Refusal::Io);
    QCOMPARE(answer->error, EFBIG);
    QCOMPARE(folder.log(), before);

    const auto next = folder.run(WriterFolder::RequestFor(Operation::Append, folder.logState(), "Си 1\r\n"));
    QVERIFY(next);
    QCOMPARE(next->outcome, Outcome::Written);
    QCOMPARE(folder.log(), before + "Си 1\r\n");
}

void TestWriterRequests::onlyTheNewestCopiesAreKept()
{
    // Guards against copies that fill the score folder, a pruning that takes the newest, and one that
    // removes a file of another name.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QStringList others = {u"rek-notes.log"_s, u"rek-20200101-000000-0.log"_s, u"rek-20200101-000000-1.log.keep"_s,
        u"rek-2020010-000000-1.log"_s};
    for (const QString &name : others) {
        QFile file(folder.scoreFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList made;
    for (int n = 0; n < 25; ++n) {
        const auto answer
            = folder.run(WriterFolder::RequestFor(Operation::Whole, folder.logState(), QByteArray::number(n) + "\r\n"));
        QVERIFY(answer && answer->outcome == Outcome::Written);
        if (n > 0) {
            QCOMPARE(answer->copies.size(), std::size_t(1));
            made.append(QString::fromStdString(answer->copies[0].name));
        }
    }
    QStringList kept = folder.copies();
    for (const QString &name : others) {
        QVERIFY2(QFile::exists(folder.scoreFile(name)), qPrintable(name));
        kept.removeOne(name);
    }
    kept.sort();
    QStringList newest = made.mid(made.size() - 20);
    newest.sort();
    QCOMPARE(kept, newest);
}

void TestWriterRequests::lockContentNotTheWritersIsDropped_data()
{
    QTest::addColumn<QString>("content");
    for (const char *content :
        {"strange bytes", "a state cut short", "a note for another log", "a note that does not fit"})
        QTest::newRow(content) << QString::fromLatin1(content);
}

void TestWriterRequests::cutAppendIsCompletedByTheNextRun_data()
{
    QTest::addColumn<int>("written");
    QTest::newRow("killed before a byte was written") << 0;
    QTest::newRow("killed halfway") << 7;
    QTest::newRow("killed after the write, before the note was cleared") << 14;
}

void TestWriterRequests::cutAppendIsCompletedByTheNextRun()
{
    // Guards against a record that a killed writer had noted but not (wholly) written: the next run of
    // any account must write what is missing, once, before its own request, and know the log as it then
    // is; the killed save's retry must then be answered written without a second copy.
    QFETCH(int, written);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = "Ив 3\r\nПе 9\r\n";
    const QByteArray record = "Чужой 1\r\n";
    QVERIFY(written <= record.size());
    folder.writeLog(before);
    const LogState old = *folder.logState();
    folder.writeLog(before + record.left(written));
    WriterState state;
    state.journal = JournalNote {7, old.device, old.inode, old.size, old.digest, record.toStdString()};
    QVERIFY(writeLockFile(folder, FormatState(state)));

    const QByteArray completed = before + record;
    const LogState known {old.device, old.inode, completed.size(),
        LogDigest(std::string_view(completed.constData(), std::size_t(completed.size())))};
    const auto answer = folder.run(WriterFolder::RequestFor(Operation::Append, known, "Си 1\r\n"));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Written);
    QCOMPARE(folder.log(), completed + "Си 1\r\n");
    QVERIFY(answer->log == folder.logState());

    const auto retry = folder.run(Request {7, old, Operation::Append, {std::string_view("Чужой 1\r\n")}});
    QVERIFY(retry);
    QCOMPARE(retry->outcome, Outcome::Written);
    QCOMPARE(folder.log(), completed + "Си 1\r\n");
}

void TestWriterRequests::lockContentNotTheWritersIsDropped()
{
    // Guards against a lock file whose content is not a whole state of the writer's (a write of it cut
    // short, bytes of someone else's), or whose journal note does not fit the log, being acted on: the
    // log would get bytes that no request asked for, or a digest that it does not have.
    QFETCH(QString, content);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = "Ив 3\r\nПе 9\r\n";
    folder.writeLog(before);
    const LogState log = *folder.logState();
    WriterState state;
    state.log = CachedLog {log.device, log.inode, log.size, 0, log.digest ^ 1};
    const JournalNote note {7, log.device, log.inode, log.size, log.digest, "Чужой 1\r\n"};
    std::string text;
    if (content == u"strange bytes"_s) {
        text = "rek-writer-state 1 12 0000000000000000\nlog none\ndone\n";
    } else if (content == u"a state cut short"_s) {
        state.journal = note;
        text = FormatState(state);
        text.resize(text.size() - 3);
    } else if (content == u"a note for another log"_s) {
        state.journal = note;
        state.journal->inode += 1;
        text = FormatState(state);
    } else {
        state.journal = note;
        state.journal->offset -= 1;
        text = FormatState(state);
    }
    QVERIFY(writeLockFile(folder, text));

    const auto answer = folder.run(WriterFolder::RequestFor(Operation::Append, log, "Си 1\r\n"));
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Written);
    QCOMPARE(folder.log(), before + "Си 1\r\n");
    QVERIFY(answer->log == folder.logState());
}

QTEST_GUILESS_MAIN(TestWriterRequests)
#include "tst_writerrequests.moc"
