// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/maxlogsize.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "records/recordspath.h"
#include "tests/support/anyscript.h"
#include "tests/support/bytevalues.h"
#include "tests/support/filecontent.h"
#include "tests/support/growthwin.h"
#include "tests/support/savewholetext.h"
#include "tests/support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
const QString Square = u" Квадрат: "_s;

// Two record lines of the growth table, and their bytes without their leading CR LF.
QString Line1()
{
    return GrowthWinOf(1).line();
}

QByteArray R1()
{
    return Cp1251::Encode(Line1()).mid(2);
}

QByteArray R2()
{
    return Cp1251::Encode(GrowthWinOf(2).line()).mid(2);
}

QStringList FolderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The permission bits of a file, as chmod sets them.
int FileMode(const QString &path)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

void SetFileMode(const QString &path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}
} // namespace

class TestRecordsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstWinFromAnEmptyFile();
    void growth_data();
    void growth();
    void loadedBytesGoBackUnchanged_data();
    void loadedBytesGoBackUnchanged();
    void loadReadsWindows1251_data();
    void loadReadsWindows1251();
    void nameInAnyScriptIsStoredAsWindows1251_data();
    void nameInAnyScriptIsStoredAsWindows1251();
    void loadFailsWithoutTheLog_data();
    void loadFailsWithoutTheLog();
    void saveRefusesAndLeavesTheFile_data();
    void saveRefusesAndLeavesTheFile();
    void saveKeepsPermissionBits_data();
    void saveKeepsPermissionBits();
    void saveCreatesADeletedFile();
    void interruptedSaveKeepsTheOldContent_data();
    void interruptedSaveKeepsTheOldContent();
    void eachCallUsesTheCurrentFolder();
    void windowSaveAfterOthers_data();
    void windowSaveAfterOthers();
    void staleWindowKeepsEveryPlayersRecords();
    void tooLargeLogIsRefused_data();
    void tooLargeLogIsRefused();
};

void TestRecordsFile::firstWinFromAnEmptyFile()
{
    // Guards the one worked example byte for byte: labels, name, digits and both CR LFs.
    const TempAppFolder folder;
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QVERIFY(!SaveWholeText(QString(loaded.text + RecordLine(u"Игрок"_s, u"7"_s, Square, 12))));

    const QByteArray expected
        = QByteArray::fromHex("0D0A20C8ECFF3A20C8E3F0EEEA20CFEEEFFBF2EEEA3A203720CAE2E0E4F0E0F23A2031320D0A");
    QCOMPARE(expected.size(), 38);
    QCOMPARE(folder.logBytes(), expected);
}

void TestRecordsFile::growth_data()
{
    AddGrowthRows();
}

void TestRecordsFile::growth()
{
    // Guards against a save that drops or doubles the final CR LF, or a load that trims it.
    QFETCH(QString, script);
    QFETCH(QByteArray, expected);

    // The text of the records window that the script drives, as the window holds it.
    const TempAppFolder folder;
    QString text;
    const auto load = [&text] {
        const LoadedRecords loaded = LoadRecords();
        QVERIFY(!loaded.error);
        text = loaded.text;
    };
    PlayGrowthScript(script, load, [&text](const GrowthWin &win) {
        text += win.line();
        QVERIFY(!SaveWholeText(text));
    });
    QCOMPARE(folder.logBytes(), expected);
}

void TestRecordsFile::loadedBytesGoBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no final CR LF") << QByteArray("\r\n old record without its line end");
    QTest::newRow("final CR LF") << QByteArray("\r\n a\r\n");
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb\r");
    QTest::newRow("lone LF") << QByteArray("\na\nb");
    QTest::newRow("LF CR") << QByteArray("a\n\rb");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb");
    QTest::newRow("A0 and spaces") << QByteArray("\xA0 \xA0\xA0  ");
    QTest::newRow("all 256 byte values") << AllByteValues();
    QTest::newRow("tabs, NUL, 98") << QByteArray("\t\0\x98\x7F", 4);
}

void TestRecordsFile::loadedBytesGoBackUnchanged()
{
    // Guards against any trimming, line-end translation or lossy character mapping between load and save.
    QFETCH(QByteArray, bytes);

    const TempAppFolder folder(bytes);
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QCOMPARE(loaded.text.size(), bytes.size());

    QVERIFY(!SaveWholeText(loaded.text));
    QCOMPARE(folder.logBytes(), bytes + "\r\n");

    // A record added to the loaded text starts a line of its own, whatever the old text ended with.
    QVERIFY(!SaveWholeText(QString(loaded.text + Line1())));
    QCOMPARE(folder.logBytes(), bytes + "\r\n" + R1() + "\r\n");
}

void TestRecordsFile::loadReadsWindows1251_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("Cyrillic") << QByteArray("\xC8\xE3\xF0\xEE\xEA \xC0\xDF\xE0\xFF") << u"Игрок АЯая"_s;
    QTest::newRow("Ё ё") << QByteArray("\xA8\xB8") << u"Ёё"_s;
    QTest::newRow("punctuation") << QByteArray("\x85\x96\x97\xAB\xBB\xB9\x88") << u"…–—«»№€"_s;
    QTest::newRow("A0 stays no-break space") << QByteArray("\xA0") << u"\u00A0"_s;
    QTest::newRow("98 has a character") << QByteArray("\x98") << u"\u0098"_s;
    QTest::newRow("CR LF kept as two characters") << QByteArray("\r\n") << u"\r\n"_s;
}

void TestRecordsFile::loadReadsWindows1251()
{
    // Guards against reading the log as UTF-8 or Latin-1, which would show other letters.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const TempAppFolder folder(bytes);
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QCOMPARE(loaded.text, text);
}

void TestRecordsFile::nameInAnyScriptIsStoredAsWindows1251_data()
{
    AddTextInAnyScriptRows();
}

void TestRecordsFile::nameInAnyScriptIsStoredAsWindows1251()
{
    // Guards against a name in another script that is dropped, written as UTF-8, or shifts the rest of the line.
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const TempAppFolder folder;
    QVERIFY(!SaveWholeText(RecordLine(text, u"2"_s, Square, 9)));
    QCOMPARE(folder.logBytes(),
        "\r\n" + Cp1251::Encode(u" Имя: ") + bytes + Cp1251::Encode(u" Попыток: 2 Квадрат: 9") + "\r\n");
}

void TestRecordsFile::loadFailsWithoutTheLog_data()
{
    QTest::addColumn<TempAppFolder::Log>("log");

    QTest::newRow("missing file") << TempAppFolder::Log::NoFile;
    QTest::newRow("missing rek folder") << TempAppFolder::Log::NoFolder;
}

void TestRecordsFile::loadFailsWithoutTheLog()
{
    // Guards against a missing log taken as an empty one, or created by the load.
    QFETCH(TempAppFolder::Log, log);

    const TempAppFolder folder(QByteArray(), log);
    const QStringList before = FolderEntries(folder.path());
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(loaded.error);
    // A missing folder is named, not the file in it.
    QCOMPARE(loaded.error->path, log == TempAppFolder::Log::NoFolder ? folder.path() + u"/rek"_s : folder.logPath());
    QVERIFY(!loaded.error->reason.isEmpty());
    QVERIFY(loaded.text.isEmpty());
    QCOMPARE(FolderEntries(folder.path()), before);
    QVERIFY(!folder.logExists());
}

void TestRecordsFile::saveRefusesAndLeavesTheFile_data()
{
    QTest::addColumn<TempAppFolder::Log>("log");
    QTest::addColumn<int>("mode");

    QTest::newRow("read-only for all") << TempAppFolder::Log::Present << 0444;
    QTest::newRow("read-only for the owner") << TempAppFolder::Log::Present << 0400;
    QTest::newRow("no permission at all") << TempAppFolder::Log::Present << 0;
    QTest::newRow("missing rek folder") << TempAppFolder::Log::NoFolder << 0;
}

void TestRecordsFile::saveRefusesAndLeavesTheFile()
{
    // Guards against a read-only log replaced anyway (root may write it), or a missing folder created.
    QFETCH(TempAppFolder::Log, log);
    QFETCH(int, mode);

    const QByteArray old = Cp1251::Encode(u"\r\n Имя: old");
    const TempAppFolder folder(old, log);
    if (log == TempAppFolder::Log::Present)
        SetFileMode(folder.logPath(), mode);
    const QStringList before = FolderEntries(folder.path());
    const QStringList beforeRek = FolderEntries(folder.path() + u"/rek"_s);

    const std::optional<FileError> error = SaveWholeText(u"new text"_s);
    QVERIFY(error);
    QCOMPARE(error->path, log == TempAppFolder::Log::NoFolder ? folder.path() + u"/rek"_s : folder.logPath());
    QVERIFY(!error->reason.isEmpty());
    QCOMPARE(FolderEntries(folder.path()), before);
    QCOMPARE(FolderEntries(folder.path() + u"/rek"_s), beforeRek);
    if (log == TempAppFolder::Log::Present) {
        QCOMPARE(FileMode(folder.logPath()), mode);
        SetFileMode(folder.logPath(), 0600);
        QCOMPARE(folder.logBytes(), old);
    }
}

void TestRecordsFile::saveKeepsPermissionBits_data()
{
    QTest::addColumn<int>("mode");

    QTest::newRow("0644") << 0644;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0666") << 0666;
    QTest::newRow("0620") << 0620;
}

void TestRecordsFile::saveKeepsPermissionBits()
{
    // Guards against a replaced log that comes with the default mode instead of its own permission bits.
    QFETCH(int, mode);

    const TempAppFolder folder(QByteArray("\r\n"));
    SetFileMode(folder.logPath(), mode);
    QVERIFY(!SaveWholeText(u"x"_s));
    QCOMPARE(folder.logBytes(), QByteArray("x\r\n"));
    QCOMPARE(FileMode(folder.logPath()), mode);
}

void TestRecordsFile::saveCreatesADeletedFile()
{
    // Guards against a save that needs the old file: a log deleted while its text is in memory is written anew.
    const TempAppFolder folder(QByteArray("\r\n a"));
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QVERIFY(QFile::remove(folder.logPath()));

    QVERIFY(!SaveWholeText(QString(loaded.text + Line1())));
    QCOMPARE(folder.logBytes(), QByteArray("\r\n a\r\n") + R1() + "\r\n");
}

void TestRecordsFile::interruptedSaveKeepsTheOldContent_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("extends");

    // The new content is 100002 bytes more than the old; the file-size limit lets the write stop at these
    // points, where the new content extends the old (only its end is written) and where it replaces it.
    const qsizetype old = 6 + R1().size() + R2().size();
    for (const bool extends : {true, false}) {
        const char *how = extends ? "appended" : "replaced";
        const int start = extends ? int(old) : 0;
        QTest::addRow("nothing written, %s", how) << start << extends;
        QTest::addRow("one byte, %s", how) << start + 1 << extends;
        QTest::addRow("half, %s", how) << start + 50001 << extends;
        QTest::addRow("all but the final LF, %s", how) << start + 100001 << extends;
    }
}

void TestRecordsFile::interruptedSaveKeepsTheOldContent()
{
    // Guards against a save that truncates the log first and so loses it when the write fails on the way,
    // an append that leaves its first part behind, or a failure in a later write taken for success.
    QFETCH(int, limit);
    QFETCH(bool, extends);

    const QByteArray old = QByteArray("\r\n") + R1() + "\r\n" + R2() + "\r\n";
    const TempAppFolder folder(old);
    const QString tail(100000, u'я');
    const QString text = extends ? Cp1251::Decode(old) + tail : tail;

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // In the child the write runs under the limit; the exit code says whether the save reported it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize {rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            _exit(2);
        _exit(SaveWholeText(text) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    QCOMPARE(folder.logBytes(), old);
    QCOMPARE(FolderEntries(folder.path() + u"/rek"_s), QStringList {u"rek.log"_s});
}

void TestRecordsFile::eachCallUsesTheCurrentFolder()
{
    // Guards against a load or save that keeps the path of an earlier call.
    const TempAppFolder first(QByteArray("first"));
    const TempAppFolder second(QByteArray("second"));

    OverrideAppFolder(first.path());
    QCOMPARE(LoadRecords().text, u"first"_s);
    OverrideAppFolder(second.path());
    QCOMPARE(LoadRecords().text, u"second"_s);
    QVERIFY(!SaveWholeText(u"saved"_s));
    QCOMPARE(second.logBytes(), QByteArray("saved\r\n"));
    QCOMPARE(first.logBytes(), QByteArray("first"));
}

namespace
{
// What another player does to the log between a window's load and its save.
enum class Others { Nothing, Append, DeleteLine, SameSizeChange, ReplaceOther, ReplaceSame, Delete };

// A log of many records, more than 4 KB, so that a change near its start lies far from its end.
QByteArray ManyRecords()
{
    QByteArray log;
    for (int n = 1; n <= 200; ++n)
        log += Cp1251::Encode(RecordLine(u"Игрок %1"_s.arg(n), QString::number(n), Square, std::int16_t(n % 30 + 1)));
    return log + "\r\n";
}

// The log after the other player's act.
QByteArray Act(const TempAppFolder &folder, Others others, const QByteArray &log)
{
    QByteArray after = log;
    switch (others) {
    case Others::Nothing:
        break;
    case Others::Append:
        after += Cp1251::Encode(RecordLine(u"Другой"_s, u"3"_s, Square, 4)) + "\r\n";
        folder.writeLog(after);
        break;
    case Others::DeleteLine:
        after.remove(2, after.indexOf("\r\n", 2));
        folder.writeLog(after);
        break;
    case Others::SameSizeChange: {
        // One letter changed in place, at the start: the file keeps its identity and size.
        after[10] = after[10] == 'x' ? 'y' : 'x';
        QFile file(folder.logPath());
        if (file.open(QIODevice::ReadWrite) && file.seek(10))
            file.write(after.mid(10, 1));
        break;
    }
    case Others::ReplaceOther:
    case Others::ReplaceSame: {
        if (others == Others::ReplaceOther)
            after = "\r\n Имя: new log\r\n";
        const QString replacement = folder.logPath() + u".new"_s;
        QFile file(replacement);
        if (file.open(QIODevice::WriteOnly))
            file.write(after);
        file.close();
        ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(folder.logPath()).constData());
        break;
    }
    case Others::Delete:
        after.clear();
        QFile::remove(folder.logPath());
        break;
    }
    return after;
}
} // namespace

void TestRecordsFile::windowSaveAfterOthers_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<Others>("others");
    // What the window then takes in: nothing, the grown part, or the whole log.
    QTest::addColumn<bool>("takesGrown");
    QTest::addColumn<bool>("reloads");
    QTest::addColumn<bool>("keepsCopy");

    QTest::newRow("unedited, unchanged") << false << Others::Nothing << false << false << false;
    QTest::newRow("unedited, grown") << false << Others::Append << true << false << false;
    QTest::newRow("unedited, a line deleted") << false << Others::DeleteLine << false << true << false;
    QTest::newRow("unedited, same size changed far from the end")
        << false << Others::SameSizeChange << false << true << false;
    QTest::newRow("unedited, replaced at the path") << false << Others::ReplaceOther << false << true << false;
    QTest::newRow("unedited, replaced by the same bytes") << false << Others::ReplaceSame << false << false << false;
    QTest::newRow("unedited, deleted") << false << Others::Delete << false << true << false;
    QTest::newRow("edited, unchanged") << true << Others::Nothing << false << false << false;
    QTest::newRow("edited, grown") << true << Others::Append << true << false << false;
    QTest::newRow("edited, same size changed far from the end")
        << true << Others::SameSizeChange << false << false << true;
    QTest::newRow("edited, replaced at the path") << true << Others::ReplaceOther << false << false << true;
}

void TestRecordsFile::windowSaveAfterOthers()
{
    // Guards against a stale window that writes its old view back over what others wrote since (a
    // rollback), and against an edited window that overwrites a change it did not see, with no copy.
    QFETCH(bool, edited);
    QFETCH(Others, others);
    QFETCH(bool, takesGrown);
    QFETCH(bool, reloads);
    QFETCH(bool, keepsCopy);

    const QByteArray log = ManyRecords();
    const TempAppFolder folder(log);
    LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    const QByteArray now = Act(folder, others, log);

    const QString record = RecordLine(u"Игрок"_s, u"7"_s, Square, 12);
    // The player's edit: the last record's name changed.
    const QString editedText = QString(loaded.text).replace(u"Игрок 200"_s, u"Игрок двести"_s) + record;
    RecordsText text;
    if (edited)
        text.edited = [&] {
            return EditedText {editedText, editedText.size() - record.size()};
        };
    else
        text.added = record;
    const SavedRecords saved = SaveRecords(loaded.known, text);
    QVERIFY(!saved.error);
    QVERIFY(saved.written);

    const QByteArray grown = now.mid(log.size());
    QCOMPARE(saved.grown, takesGrown ? Cp1251::Decode(grown) : QString());
    QCOMPARE(bool(saved.reloaded), reloads);
    QCOMPARE(saved.keptCopy.isEmpty(), !keepsCopy);
    QCOMPARE(TempAppFolder::copies().size(), keepsCopy ? 1 : 0);
    if (keepsCopy)
        QCOMPARE(ContentOf(saved.keptCopy), now);

    QByteArray expected;
    if (!edited)
        expected = now + Cp1251::Encode(record) + "\r\n";
    else if (takesGrown)
        expected = Cp1251::Encode(editedText).chopped(Cp1251::Encode(record).size()) + grown + Cp1251::Encode(record)
            + "\r\n";
    else
        expected = Cp1251::Encode(editedText) + "\r\n";
    QCOMPARE(folder.logBytes(), expected);
    if (reloads)
        QCOMPARE(*saved.reloaded, Cp1251::Decode(expected.chopped(2)));

    // The window knows the log as saved: its next record is a plain append, with no empty line.
    RecordsText next;
    next.added = RecordLine(u"Ещё"_s, u"8"_s, Square, 3);
    const SavedRecords again = SaveRecords(loaded.known, next);
    QVERIFY(!again.error);
    QVERIFY(again.grown.isEmpty() && !again.reloaded);
    QCOMPARE(folder.logBytes(), expected + Cp1251::Encode(next.added).mid(2) + "\r\n");
}

void TestRecordsFile::staleWindowKeepsEveryPlayersRecords()
{
    // Guards against the rollback of players who do not wait for each other: A's window, loaded long
    // ago and never edited, saves after B won twice and C deleted a line in C's box and won.
    const TempAppFolder folder(Cp1251::Encode(RecordLine(u"Первый"_s, u"1"_s, Square, 1)) + "\r\n");
    LoadedRecords a = LoadRecords();
    LoadedRecords b = LoadRecords();
    RecordsText bWin;
    bWin.added = RecordLine(u"Б"_s, u"2"_s, Square, 2);
    QVERIFY(!SaveRecords(b.known, bWin).error);
    bWin.added = RecordLine(u"Б"_s, u"3"_s, Square, 3);
    QVERIFY(!SaveRecords(b.known, bWin).error);
    LoadedRecords c = LoadRecords();
    const QString cRecord = RecordLine(u"В"_s, u"4"_s, Square, 4);
    const QString cText = c.text.mid(c.text.indexOf(u"\r\n"_s, 2)) + cRecord;
    RecordsText cWin;
    cWin.edited = [&] {
        return EditedText {cText, cText.size() - cRecord.size()};
    };
    QVERIFY(!SaveRecords(c.known, cWin).error);
    const QByteArray beforeA = folder.logBytes();

    RecordsText aWin;
    aWin.added = RecordLine(u"А"_s, u"5"_s, Square, 5);
    const SavedRecords saved = SaveRecords(a.known, aWin);
    QVERIFY(!saved.error);
    QCOMPARE(folder.logBytes(), beforeA + Cp1251::Encode(aWin.added) + "\r\n");
    QVERIFY(!folder.logBytes().contains(Cp1251::Encode(u"Первый")));
    QCOMPARE(TempAppFolder::copies(), QStringList());
    QCOMPARE(*saved.reloaded, Cp1251::Decode(folder.logBytes().chopped(2)));
}

void TestRecordsFile::tooLargeLogIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("operation");
    // Whether nothing of the file is read: a log within the limit is read whole to be compared.
    QTest::addColumn<bool>("nothingRead");

    const qint64 terabyte = qint64(1) << 40;
    // 0: load, 1: a window's save of a record, 2: the save of an edited box.
    for (int operation = 0; operation < 3; ++operation) {
        QTest::addRow("1 TB sparse file, operation %d", operation) << terabyte << operation << true;
        QTest::addRow("one byte over the limit, operation %d", operation) << MaxLogSize + 1 << operation << true;
    }
    QTest::addRow("a record that would pass the limit") << MaxLogSize - 10 << 1 << false;
}

void TestRecordsFile::tooLargeLogIsRefused()
{
    // Guards against a log that someone made huge (a sparse terabyte costs its maker 4 KB) crashing every
    // other player's game on std::bad_alloc, or taking seconds and gigabytes to load.
    QFETCH(qint64, size);
    QFETCH(int, operation);
    QFETCH(bool, nothingRead);

    const TempAppFolder folder(QByteArray("\r\n a"));
    LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QVERIFY(::truncate(QFile::encodeName(folder.logPath()).constData(), off_t(size)) == 0);

    // In a child, whose peak memory tells whether the file was read or allocated for.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        std::optional<FileError> error;
        if (operation == 0) {
            error = LoadRecords().error;
        } else {
            RecordsText text;
            text.added = u"\r\n record"_s;
            if (operation == 2)
                text.edited = [] {
                    return EditedText {u"edited\r\n record"_s, 6};
                };
            error = SaveRecords(loaded.known, text).error;
        }
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        if (!error || !error->reason.contains(u"слишком велик для окна рекордов"_s) || error->path != RecordsPath())
            _exit(1);
        _exit(nothingRead && after.ru_maxrss - before.ru_maxrss > 16 * 1024 ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(QFileInfo(folder.logPath()).size(), size);
    QCOMPARE(TempAppFolder::copies(), QStringList());
}

QTEST_GUILESS_MAIN(TestRecordsFile)
#include "tst_recordsfile.moc"
