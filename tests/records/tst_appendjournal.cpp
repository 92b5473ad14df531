// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/lockedfile.h"
#include "records/appendjournal.h"
#include "records/logcopies.h"
#include "records/recordsfile.h"
#include "records/recordspath.h"
#include "tests/support/asnobody.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
QByteArray Old()
{
    return QByteArrayLiteral("\r\n Old record\r\n");
}

QByteArray Appended()
{
    return QByteArrayLiteral(" New record\r\n");
}

FileStatus StatusOfLog()
{
    auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Read, LockWait());
    return std::get<FileStatus>(std::get<LockedFile>(opened).status());
}

QString NotePath(const FileStatus &log)
{
    return LogCopies::Folder() + u"/rek-append-%1-%2.journal"_s.arg(log.identity.device).arg(log.identity.inode);
}

// A note as a save writes it, with each field given.
QByteArray Note(quint64 device, quint64 inode, QByteArray offset, qint64 length, const QByteArray &bytes)
{
    return "rek-append " + QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' ' + offset + ' '
        + QByteArray::number(length) + ' ' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n'
        + bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

using NoteMaker = std::function<QByteArray(const FileStatus &)>;
} // namespace

class TestAppendJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recover_data();
    void recover();
    void noteThatCannotBeRemoved();
    void noteNameLinkedToAnotherFile();
};

void TestAppendJournal::recover_data()
{
    QTest::addColumn<QByteArray>("log");
    // Builds the note for the log's status; the log's bytes as the recovery must leave them.
    QTest::addColumn<NoteMaker>("note");
    QTest::addColumn<QByteArray>("expected");

    const auto fitting = [](QByteArray offset, qint64 length, QByteArray bytes) -> NoteMaker {
        return [=](const FileStatus &log) {
            return Note(log.identity.device, log.identity.inode, offset, length, bytes);
        };
    };
    const QByteArray at = QByteArray::number(Old().size());
    QTest::newRow("nothing written yet: all of it")
        << Old() << fitting(at, Appended().size(), Appended()) << Old() + Appended();
    QTest::newRow("cut short: the rest") << Old() + Appended().left(4) << fitting(at, Appended().size(), Appended())
                                         << Old() + Appended();
    QTest::newRow("written whole: nothing")
        << Old() + Appended() << fitting(at, Appended().size(), Appended()) << Old() + Appended();
    QTest::newRow("written and more after it")
        << Old() + Appended() + "more" << fitting(at, Appended().size(), Appended()) << Old() + Appended() + "more";
    QTest::newRow("log cut back before the offset")
        << Old().left(5) << fitting(at, Appended().size(), Appended()) << Old().left(5);
    QTest::newRow("other bytes at the offset")
        << Old() + "X" << fitting(at, Appended().size(), Appended()) << Old() + "X";
    // At this log's place, with every field fitting but the identity it names.
    QTest::newRow("another log's note") << Old() << NoteMaker([at](const FileStatus &log) {
        return Note(log.identity.device, log.identity.inode + 1, at, Appended().size(), Appended());
    }) << Old();
    QTest::newRow("note cut short") << Old() << fitting(at, Appended().size() + 5, Appended()) << Old();
    QTest::newRow("negative offset") << Old() << fitting("-16", Appended().size(), Appended()) << Old();
    QTest::newRow("offset beyond the log") << Old() << fitting("1000", Appended().size(), Appended()) << Old();
    QTest::newRow("offset not a number") << Old() << fitting("16x", Appended().size(), Appended()) << Old();
    QTest::newRow("bytes that are not the note's own") << Old() << NoteMaker([at](const FileStatus &log) {
        QByteArray note = Note(log.identity.device, log.identity.inode, at, Appended().size(), Appended());
        note.back() = 'X';
        return note;
    }) << Old();
    QTest::newRow("no header line") << Old() << NoteMaker([](const FileStatus &) { return QByteArray(1000, 'x'); })
                                    << Old();
}

void TestAppendJournal::recover()
{
    // Guards against a note that does not fit the log changing it (a planted or stale note appending its
    // bytes, or a negative offset failing every later save), and an append cut short left unfinished.
    QFETCH(QByteArray, log);
    QFETCH(NoteMaker, note);
    QFETCH(QByteArray, expected);

    const TempAppFolder folder(log);
    const FileStatus status = StatusOfLog();
    WriteFile(NotePath(status), note(status));
    QVERIFY(AppendJournal::Pending(status.identity));

    auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Write, LockWait());
    const AppendJournal::Recovery recovery = AppendJournal::Recover(std::get<LockedFile>(opened));
    QVERIFY(!recovery.error);
    QVERIFY(!recovery.cleanupFailure);
    std::get<LockedFile>(opened).close();
    QCOMPARE(folder.logBytes(), expected);
    QVERIFY(!AppendJournal::Pending(status.identity));
    // And a later save works as on any log.
    LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    RecordsText text;
    text.added = u"\r\n Next"_s;
    QVERIFY(!SaveRecords(loaded.known, text).error);
    QCOMPARE(folder.logBytes(), expected + "\r\n Next\r\n");
}

void TestAppendJournal::noteThatCannotBeRemoved()
{
    // Guards against a load that loops for ever on a note in a folder that refuses its removal, and a
    // failure to clean up that is told at every save.
    if (!RunningAsRoot())
        QSKIP("needs root to play as an unprivileged account, whom the folder's mode binds");
    // A home of the player's own, that the player may enter.
    QTemporaryDir home;
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    const QByteArray rootHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&rootHome] { qputenv("HOME", rootHome); });

    const TempAppFolder folder(Old());
    for (const QString &path : QStringList {folder.path(), folder.path() + u"/rek"_s})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder.logPath()).constData(), 0666) == 0);
    const FileStatus status = StatusOfLog();
    const QString data = LogCopies::Folder();
    QVERIFY(data.startsWith(home.path()));
    WriteFile(NotePath(status),
        Note(status.identity.device, status.identity.inode, QByteArray::number(Old().size()), Appended().size(),
            Appended()));
    for (QString up = QFileInfo(data).path(); up != home.path(); up = QFileInfo(up).path())
        QVERIFY(::chmod(QFile::encodeName(up).constData(), 0755) == 0);
    QVERIFY(::chown(QFile::encodeName(data).constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);

    const int result = AsNobody([] {
        LoadedRecords loaded = LoadRecords();
        if (loaded.error)
            return 1;
        if (!loaded.cleanupFailure)
            return 2;
        RecordsText text;
        text.added = u"\r\n Next"_s;
        const SavedRecords saved = SaveRecords(loaded.known, text);
        if (saved.error)
            return 3;
        // Told once in a run: not again at the save.
        if (saved.cleanupFailure)
            return 4;
        return LoadRecords().error ? 5 : 0;
    });
    ::chmod(QFile::encodeName(data).constData(), 0755);
    QCOMPARE(result, 0);
    QCOMPARE(folder.logBytes(), Old() + Appended() + "\r\n Next\r\n");
}

void TestAppendJournal::noteNameLinkedToAnotherFile()
{
    // Guards against a note written through a link that the owner of the data folder put at its name: a
    // game run as root with that account's HOME would truncate and overwrite the file it points to.
    const TempAppFolder folder(Old());
    const FileStatus status = StatusOfLog();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"precious"_s);
    WriteFile(target, "must stay as it is");
    QDir().mkpath(LogCopies::Folder());
    QVERIFY(QFile::link(target, NotePath(status)));

    // The note of an append is made anew beside the link and renamed over it.
    QVERIFY(AppendJournal::Begin(status, Appended()));
    QCOMPARE(ContentOf(target), QByteArray("must stay as it is"));
    QVERIFY(!QFileInfo(NotePath(status)).isSymLink());
    QVERIFY(!AppendJournal::End(status.identity));

    // A link found at the note's name is no note: it is removed, and what it points to is not read.
    QVERIFY(QFile::link(target, NotePath(status)));
    QVERIFY(AppendJournal::Pending(status.identity));
    LoadedRecords loaded = LoadRecords();
    QVERIFY(!loaded.error);
    RecordsText text;
    text.added = u"\r\n Next"_s;
    QVERIFY(!SaveRecords(loaded.known, text).error);
    QCOMPARE(folder.logBytes(), Old() + "\r\n Next\r\n");
    QCOMPARE(ContentOf(target), QByteArray("must stay as it is"));
    QVERIFY(!QFileInfo(NotePath(status)).isSymLink());
}

QTEST_GUILESS_MAIN(TestAppendJournal)
#include "tst_appendjournal.moc"
