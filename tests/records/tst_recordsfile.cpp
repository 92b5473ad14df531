// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/maxlogsize.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "records/recordspath.h"
#include "records/unsavedrecords.h"
#include "tests/support/anyscript.h"
#include "tests/support/bytevalues.h"
#include "tests/support/filecontent.h"
#include "tests/support/growthwin.h"
#include "tests/support/runningasroot.h"
#include "tests/support/tempappfolder.h"
#include "tests/support/windowdouble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    void refusalsBecomeMessages_data();
    void refusalsBecomeMessages();
    void saveCreatesADeletedFile();
    void interruptedSaveKeepsTheOldContent_data();
    void interruptedSaveKeepsTheOldContent();
    void eachCallUsesTheCurrentFolder();
    void windowSaveAfterOthers_data();
    void windowSaveAfterOthers();
    void appendReadsNothing();
    void unsavedRecordsGoInWithTheNextSave();
    void staleWindowKeepsEveryPlayersRecords();
    void tooLargeLogIsRefused_data();
    void tooLargeLogIsRefused();
    void fullLogIsTrimmed();
};

void TestRecordsFile::firstWinFromAnEmptyFile()
{
    // Guards the one worked example byte for byte: labels, name, digits and both CR LFs.
    const TempAppFolder folder;
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QVERIFY(!SaveWholeText(QString(Cp1251::Decode(loaded.bytes) + RecordLine(u"Игрок"_s, u"7"_s, Square, 12))));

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
        text = Cp1251::Decode(loaded.bytes);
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
    QCOMPARE(loaded.bytes.size(), bytes.size());

    QVERIFY(!SaveWholeText(Cp1251::Decode(loaded.bytes)));
    QCOMPARE(folder.logBytes(), bytes + "\r\n");

    // A record added to the loaded text starts a line of its own, whatever the old text ended with.
    QVERIFY(!SaveWholeText(QString(Cp1251::Decode(loaded.bytes) + Line1())));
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
    QCOMPARE(Cp1251::Decode(loaded.bytes), text);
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
    QVERIFY(Cp1251::Decode(loaded.bytes).isEmpty());
    QCOMPARE(FolderEntries(folder.path()), before);
    QVERIFY(!folder.logExists());
}

void TestRecordsFile::refusalsBecomeMessages_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("namedPath");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing rek folder") << u"nofolder"_s << u"rek/rek.log"_s << u"папку рекордов"_s;
    QTest::newRow("named pipe for the log") << u"fifo"_s << u"rek/rek.log"_s << u"не обычный файл"_s;
    QTest::newRow("folder for the log") << u"folder"_s << u"rek/rek.log"_s << u"не обычный файл"_s;
    QTest::newRow("missing writer") << u"nowriter"_s << u"rek-writer"_s << u"Нет программы"_s;
    QTest::newRow("writer that cannot run") << u"notexecutable"_s << u"rek-writer"_s << u"запустить"_s;
    QTest::newRow("writer that answers nothing") << u"silent"_s << u"rek-writer"_s << u"не ответила"_s;
}

void TestRecordsFile::refusalsBecomeMessages()
{
    // Guards against a refused save reported as saved or with no reason, a message that names another
    // file than the one at fault, a missing folder created, and a refused record dropped.
    QFETCH(QString, setup);
    QFETCH(QString, namedPath);
    QFETCH(QString, reason);

    const QByteArray old = Cp1251::Encode(u"\r\n Имя: old");
    const TempAppFolder folder(old);
    WindowDouble window;
    QVERIFY(!window.load());
    const QString writer = folder.path() + u"/rek-writer"_s;
    const QString log = folder.logPath();
    if (setup == u"nofolder") {
        QVERIFY(QDir(folder.path() + u"/rek"_s).removeRecursively());
    } else if (setup == u"fifo" || setup == u"folder") {
        QVERIFY(QFile::remove(log));
        if (setup == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0666), 0);
        else
            QVERIFY(QDir().mkdir(log));
    } else if (setup == u"nowriter") {
        QVERIFY(QFile::remove(writer));
    } else if (setup == u"notexecutable") {
        // A copy: the writer is a hard link of the built one.
        QVERIFY(QFile::remove(writer));
        QVERIFY(QFile::copy(BuiltLogWriter(), writer));
        SetFileMode(writer, 0644);
    } else if (setup == u"silent") {
        QVERIFY(QFile::remove(writer));
        QVERIFY(QFile::copy(u"/bin/true"_s, writer));
    }
    const QStringList before = FolderEntries(folder.path());

    window.append(Line1());
    const SavedRecords saved = window.save();
    QVERIFY(saved.error);
    QCOMPARE(saved.error->path, folder.path() + u'/' + namedPath);
    QVERIFY2(saved.error->reason.contains(reason), qPrintable(saved.error->reason));
    QCOMPARE(FolderEntries(folder.path()), before);
    if (setup != u"nofolder" && setup != u"fifo" && setup != u"folder")
        QCOMPARE(folder.logBytes(), old);
    // The record waits for the next save.
    QCOMPARE(saved.unsaved, UnsavedFate::Kept);
    QCOMPARE(TempAppFolder::unsavedBytes(), Cp1251::Encode(Line1()));
}

void TestRecordsFile::saveCreatesADeletedFile()
{
    // Guards against a save that needs the old file: a log deleted while its text is in memory is written anew.
    const TempAppFolder folder(QByteArray("\r\n a"));
    const LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    QVERIFY(QFile::remove(folder.logPath()));

    QVERIFY(!SaveWholeText(QString(Cp1251::Decode(loaded.bytes) + Line1())));
    QCOMPARE(folder.logBytes(), QByteArray("\r\n a\r\n") + R1() + "\r\n");
}

void TestRecordsFile::interruptedSaveKeepsTheOldContent_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("extends");

    // The new content is 100002 bytes more than the old; the file-size limit lets the write stop at these
    // points, where a window that the player did not edit appends it to the log (only the end is
    // written) and where an edited window's text replaces the log (written whole into the spare).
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

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // In the child the write runs under the limit; the exit code says whether the save reported it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize {rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            _exit(2);
        if (!extends)
            _exit(SaveWholeText(tail) ? 0 : 1);
        WindowDouble window;
        if (window.load())
            _exit(3);
        window.append(tail);
        _exit(window.save().error ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    QCOMPARE(folder.logBytes(), old);
}

void TestRecordsFile::eachCallUsesTheCurrentFolder()
{
    // Guards against a load or save that keeps the path of an earlier call.
    const TempAppFolder first(QByteArray("first"));
    const TempAppFolder second(QByteArray("second"));

    OverrideAppFolder(first.path());
    QCOMPARE(Cp1251::Decode(LoadRecords().bytes), u"first"_s);
    OverrideAppFolder(second.path());
    QCOMPARE(Cp1251::Decode(LoadRecords().bytes), u"second"_s);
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
    // Whether the window then shows the log's text instead of its own.
    QTest::addColumn<bool>("showsTheLog");

    QTest::newRow("unedited, unchanged") << false << Others::Nothing << false;
    QTest::newRow("unedited, grown") << false << Others::Append << true;
    QTest::newRow("unedited, a line deleted") << false << Others::DeleteLine << true;
    QTest::newRow("unedited, same size changed far from the end") << false << Others::SameSizeChange << true;
    QTest::newRow("unedited, replaced at the path") << false << Others::ReplaceOther << true;
    QTest::newRow("unedited, replaced by the same bytes") << false << Others::ReplaceSame << true;
    QTest::newRow("unedited, deleted") << false << Others::Delete << false;
    QTest::newRow("edited, unchanged") << true << Others::Nothing << false;
    QTest::newRow("edited, grown") << true << Others::Append << true;
    QTest::newRow("edited, a line deleted") << true << Others::DeleteLine << true;
    QTest::newRow("edited, same size changed far from the end") << true << Others::SameSizeChange << true;
    QTest::newRow("edited, deleted") << true << Others::Delete << false;
}

void TestRecordsFile::windowSaveAfterOthers()
{
    // Guards against a stale window that writes its old view back over what others wrote since (a
    // rollback), an edited window that drops a change it did not see, a deleted log that loses the
    // window's text, and a window that shows something else than the log holds.
    QFETCH(bool, edited);
    QFETCH(Others, others);
    QFETCH(bool, showsTheLog);

    const QByteArray log = ManyRecords();
    const TempAppFolder folder(log);
    WindowDouble window;
    QVERIFY(!window.load());
    const QByteArray now = Act(folder, others, log);

    const QString record = RecordLine(u"Игрок"_s, u"7"_s, Square, 12);
    // The player's edit: a name in the middle changed.
    const QByteArray playerName = Cp1251::Encode(u"Игрок 100 ");
    const QByteArray playerEdit = Cp1251::Encode(u"Игрок сто ");
    if (edited)
        window.edit(QByteArray(log).replace(playerName, playerEdit));
    window.append(record);
    const SavedRecords saved = window.save();
    QVERIFY(!saved.error);
    QCOMPARE(std::holds_alternative<LogText>(saved.shown), showsTheLog);
    QVERIFY(!saved.conflict);

    // Others' change stays, the player's goes in, and the record goes at the end; a deleted log is the
    // window's text.
    QByteArray expected = (others == Others::Delete ? log : now) + Cp1251::Encode(record) + "\r\n";
    if (edited)
        expected.replace(playerName, playerEdit);
    QCOMPARE(folder.logBytes(), expected);
    QCOMPARE(window.text(), expected.chopped(2));

    // The window knows the log as saved: its next record is a plain append, with no empty line.
    const QString next = RecordLine(u"Ещё"_s, u"8"_s, Square, 3);
    window.append(next);
    const SavedRecords again = window.save();
    QVERIFY(!again.error);
    QVERIFY(std::holds_alternative<NothingToTakeIn>(again.shown));
    QCOMPARE(folder.logBytes(), expected + Cp1251::Encode(next).mid(2) + "\r\n");
}

void TestRecordsFile::appendReadsNothing()
{
    // Guards against a win that reads the log it knows (the save of a 50 MB log would cost its read): the
    // game reads rek/ beside its folder, the writer the one beside its own file, so that any read of the
    // game's fails on a log that is not there.
    const TempAppFolder folder(QByteArray("\r\n a\r\n"));
    const QTemporaryDir written;
    QVERIFY(QDir(written.path()).mkdir(u"rek"_s));
    QVERIFY(QFile::rename(folder.path() + u"/rek-writer"_s, written.path() + u"/rek-writer"_s));
    QVERIFY(QFile::link(written.path() + u"/rek-writer"_s, folder.path() + u"/rek-writer"_s));
    const QByteArray writtenLog = QFile::encodeName(written.path() + u"/rek/rek.log"_s);
    QCOMPARE(::link(QFile::encodeName(folder.logPath()).constData(), writtenLog.constData()), 0);

    WindowDouble window;
    QVERIFY(!window.load());
    QVERIFY(QFile::remove(folder.logPath()));
    for (const QString &record : {Line1(), GrowthWinOf(2).line()}) {
        window.append(record);
        const SavedRecords saved = window.save();
        QVERIFY2(!saved.error, qPrintable(saved.error ? saved.error->reason : QString()));
        QVERIFY(std::holds_alternative<NothingToTakeIn>(saved.shown));
    }
    QCOMPARE(
        ContentOf(written.path() + u"/rek/rek.log"_s), QByteArray("\r\n a\r\n\r\n") + R1() + "\r\n" + R2() + "\r\n");
}

void TestRecordsFile::unsavedRecordsGoInWithTheNextSave()
{
    // Guards against a record that a failed save drops, one that the next save writes twice (once from
    // the window, once from the unsaved file), and an unsaved file of another account's taken.
    const TempAppFolder folder(QByteArray("\r\n a\r\n"));
    WindowDouble window;
    QVERIFY(!window.load());
    const QString writer = folder.path() + u"/rek-writer"_s;
    const QString aside = folder.path() + u"/aside"_s;
    QVERIFY(QFile::rename(writer, aside));
    window.append(Line1());
    QCOMPARE(window.save().unsaved, UnsavedFate::Kept);
    QVERIFY(QFile::rename(aside, writer));

    window.append(GrowthWinOf(2).line());
    const SavedRecords saved = window.save();
    QVERIFY(!saved.error);
    QCOMPARE(saved.unsaved, UnsavedFate::Added);
    QVERIFY(std::holds_alternative<NothingToTakeIn>(saved.shown));
    const QByteArray expected = QByteArray("\r\n a\r\n\r\n") + R1() + "\r\n" + R2() + "\r\n";
    QCOMPARE(folder.logBytes(), expected);
    QVERIFY(!QFile::exists(UnsavedRecords::Path()));
    QCOMPARE(window.text(), expected.chopped(2));

    // A player without a writable home is told that the record could not be kept either.
    {
        // A home that no one can make, also root: its path goes through a plain file.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(folder.logPath() + u"/home"_s));
        QVERIFY(QFile::rename(writer, aside));
        window.append(GrowthWinOf(4).line());
        const SavedRecords lost = window.save();
        QVERIFY(QFile::rename(aside, writer));
        qputenv("HOME", home);
        QVERIFY(lost.error);
        QCOMPARE(lost.unsaved, UnsavedFate::Lost);
        QVERIFY(lost.unsavedError && !lost.unsavedError->reason.isEmpty());
        // Still in the window: its next save takes it.
        QVERIFY(!window.save().error);
        QVERIFY(folder.logBytes().endsWith(QByteArray(Cp1251::Encode(GrowthWinOf(4).line()).mid(2) + "\r\n")));
    }

    // A file that is not the running account's own is never taken.
    if (!RunningAsRoot())
        return;
    QVERIFY(!UnsavedRecords::Keep("\r\n planted"));
    QCOMPARE(::chown(QFile::encodeName(UnsavedRecords::Path()).constData(), 4321, 4321), 0);
    window.append(GrowthWinOf(3).line());
    QVERIFY(!window.save().error);
    QVERIFY(!folder.logBytes().contains("planted"));
}

void TestRecordsFile::staleWindowKeepsEveryPlayersRecords()
{
    // Guards against the rollback of players who do not wait for each other: A's window, loaded long
    // ago and never edited, saves after B won twice and C deleted a line in C's box and won.
    const TempAppFolder folder(Cp1251::Encode(RecordLine(u"Первый"_s, u"1"_s, Square, 1)) + "\r\n");
    WindowDouble a;
    WindowDouble b;
    QVERIFY(!a.load());
    QVERIFY(!b.load());
    b.append(RecordLine(u"Б"_s, u"2"_s, Square, 2));
    QVERIFY(!b.save().error);
    b.append(RecordLine(u"Б"_s, u"3"_s, Square, 3));
    QVERIFY(!b.save().error);
    WindowDouble c;
    QVERIFY(!c.load());
    c.edit(c.text().mid(c.text().indexOf("\r\n", 2)));
    c.append(RecordLine(u"В"_s, u"4"_s, Square, 4));
    QVERIFY(!c.save().error);
    const QByteArray beforeA = folder.logBytes();
    QVERIFY(beforeA.contains(Cp1251::Encode(u"Б Попыток: 3")));

    const QString aRecord = RecordLine(u"А"_s, u"5"_s, Square, 5);
    a.append(aRecord);
    const SavedRecords saved = a.save();
    QVERIFY(!saved.error);
    QCOMPARE(folder.logBytes(), beforeA + Cp1251::Encode(aRecord) + "\r\n");
    QVERIFY(!folder.logBytes().contains(Cp1251::Encode(u"Первый")));
    QVERIFY(saved.copies.isEmpty());
    QCOMPARE(a.text(), folder.logBytes().chopped(2));
}

void TestRecordsFile::tooLargeLogIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("operation");

    const qint64 terabyte = qint64(1) << 40;
    // 0: load, 1: a window's save of a record, 2: the save of an edited box. The saves' rows keep to a
    // log that the writer reads within a moment.
    QTest::newRow("1 TB sparse file, load") << terabyte << 0;
    for (int operation = 0; operation < 3; ++operation)
        QTest::addRow("one byte over the limit, operation %d", operation) << MaxLogSize + 1 << operation;
}

void TestRecordsFile::tooLargeLogIsRefused()
{
    // Guards against a log that someone made huge (a sparse terabyte costs its maker 4 KB) crashing every
    // other player's game on std::bad_alloc, or taking seconds and gigabytes to load.
    QFETCH(qint64, size);
    QFETCH(int, operation);

    const TempAppFolder folder(QByteArray("\r\n a"));
    WindowDouble window;
    QVERIFY(!window.load());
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
            if (operation == 2)
                window.edit("edited");
            window.append(u"\r\n record"_s);
            error = window.save().error;
        }
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        if (!error || !error->reason.contains(u"слишком велик"_s))
            _exit(1);
        _exit(after.ru_maxrss - before.ru_maxrss > 16 * 1024 ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(QFileInfo(folder.logPath()).size(), size);
    QCOMPARE(folder.copies(), QStringList());
}

void TestRecordsFile::fullLogIsTrimmed()
{
    // Guards against a log at the size limit that stops every save for good: the writer moves the oldest
    // records to a copy, and the message names it.
    QByteArray log;
    const QByteArray line = Cp1251::Encode(RecordLine(u"Игрок"_s, u"7"_s, Square, 12));
    while (log.size() + line.size() + 2 < MaxLogSize - 10)
        log += line;
    log += QByteArray(MaxLogSize - 10 - log.size(), 'x') + "\r\n";
    const TempAppFolder folder(log);
    WindowDouble window;
    QVERIFY(!window.load());
    window.append(Line1());
    const SavedRecords saved = window.save();
    QVERIFY2(!saved.error, qPrintable(saved.error ? saved.error->reason : QString()));
    QCOMPARE(saved.copies.size(), 1);
    QCOMPARE(saved.copies.front().kind, LogWriter::CopyKind::Trimmed);
    const QByteArray now = folder.logBytes();
    QVERIFY(now.size() < MaxLogSize / 2 + 1024);
    QVERIFY(now.endsWith(QByteArray(R1() + "\r\n")));
    // Nothing lost: the copy and the log hold the old log and the record.
    QCOMPARE(ContentOf(saved.copies.front().path) + now, log + Cp1251::Encode(Line1()) + "\r\n");
    QCOMPARE(window.text(), now.chopped(2));
}

QTEST_GUILESS_MAIN(TestRecordsFile)
#include "tst_recordsfile.moc"
