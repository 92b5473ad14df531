// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "records/recordspath.h"
#include "tests/support/anyscript.h"
#include "tests/support/bytevalues.h"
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
const QString Line1 = GrowthWinOf(1).line();
const QByteArray R1 = Cp1251::Encode(Line1).mid(2);
const QByteArray R2 = Cp1251::Encode(GrowthWinOf(2).line()).mid(2);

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
    QVERIFY(!SaveWholeText(QString(loaded.text + Line1)));
    QCOMPARE(folder.logBytes(), bytes + "\r\n" + R1 + "\r\n");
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

    QVERIFY(!SaveWholeText(QString(loaded.text + Line1)));
    QCOMPARE(folder.logBytes(), QByteArray("\r\n a\r\n") + R1 + "\r\n");
}

void TestRecordsFile::interruptedSaveKeepsTheOldContent_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("extends");

    // The new content is 100002 bytes more than the old; the file-size limit lets the write stop at these
    // points, where the new content extends the old (only its end is written) and where it replaces it.
    const qsizetype old = 6 + R1.size() + R2.size();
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

    const QByteArray old = QByteArray("\r\n") + R1 + "\r\n" + R2 + "\r\n";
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

QTEST_GUILESS_MAIN(TestRecordsFile)
#include "tst_recordsfile.moc"
