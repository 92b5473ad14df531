// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Saves of the records log that the system refuses to the writer on the way: a file-size limit
// (RLIMIT_FSIZE, which the writer inherits, so that the kernel stops its write) and a full disk (a small
// tmpfs on the records folder, filled, in a private mount namespace), in a whole save and in the append
// of a win, also in a shared installation's records folder. Each fault runs in a child process, which
// checks the log and tells the test.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "platform/systemreason.h"
#include "records/recordsfile.h"
#include "tests/reliability/childcheck.h"
#include "tests/reliability/errnotext.h"
#include "tests/reliability/playerfolder.h"
#include "tests/reliability/savecontents.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"
#include "tests/support/windowdouble.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
enum class Fault { FileSizeLimit, FullDisk };
// A whole save of another text, or a records window's save of one record more.
enum class Save { Whole, Win };

constexpr qsizetype DiskSize = 8 * 1024 * 1024;

// The win's record: about 100 KB.
QString WinRecord()
{
    return SaveContents::Record('w', 0, 400 * 1024);
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString Describe(const QByteArray &bytes, const QByteArray &oldBytes, const QByteArray &newBytes)
{
    if (bytes == oldBytes)
        return u"the old log"_s;
    if (bytes == newBytes)
        return u"the new log"_s;
    return u"%1 bytes that are neither the old log nor the new one"_s.arg(bytes.size());
}

// Fills the mounted disk with a filler file and then frees `room` bytes of it again. The filler is open
// to every user, so that a player may free the disk again.
QString FillDisk(const QString &mountPoint, qsizetype room)
{
    const QByteArray path = QFile::encodeName(mountPoint + u"/filler"_s);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return u"cannot create the filler: "_s + ErrnoText();
    const QByteArray chunk(64 * 1024, 'x');
    qsizetype filled = 0;
    for (;;) {
        const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
        if (n <= 0)
            break;
        filled += n;
    }
    if (errno != ENOSPC)
        return u"the filler stopped without a full disk: "_s + ErrnoText();
    ::fchmod(fd, 0666);
    const bool freed = ::ftruncate(fd, off_t(filled - room)) == 0;
    ::close(fd);
    return freed ? QString() : u"cannot free room on the disk"_s;
}

struct Row {
    Fault fault;
    Save save;
    bool playerFolder;
    int oldVariant;
    int newVariant;
    qsizetype amount;
    bool saved;
};

// The child's part: makes the fault, saves, and checks the log, the reason, the folder and the data
// folder; then saves again without the fault.
QString SaveUnderFault(const Row &row, const QString &folder, const QString &home)
{
    const QByteArray oldBytes = SaveContents::FileBytes(row.oldVariant);
    const QString record = WinRecord();
    const QByteArray newBytes = row.save == Save::Win ? QByteArray(oldBytes + Cp1251::Encode(record) + "\r\n")
                                                      : SaveContents::FileBytes(row.newVariant);
    const QString rek = folder + u"/rek"_s;
    const QString log = rek + u"/rek.log"_s;
    qputenv("HOME", QFile::encodeName(home));

    if (!PutLogWriter(folder) || !QDir(folder).mkdir(u"rek"_s))
        return u"cannot make the application folder"_s;
    if (row.fault == Fault::FullDisk) {
        if (const QString error = MountPrivateTmpfs(rek, DiskSize); !error.isEmpty())
            return error;
    }
    if (!WriteAll(log, oldBytes))
        return u"cannot write the old log"_s;
    OverrideAppFolder(folder);
    std::optional<PlayerFolder> player;
    if (row.playerFolder) {
        player.emplace(folder);
        if (!player->problem().isEmpty())
            return u"skip: "_s + player->problem();
    }
    // The writer's own files are there before the disk is full: the package makes them.
    if (WindowDouble made; made.load() || made.save().error || !WriteAll(log, oldBytes))
        return u"cannot make the writer's files"_s;
    if (row.fault == Fault::FullDisk) {
        if (const QString error = FillDisk(rek, row.amount); !error.isEmpty())
            return error;
    }
    if (row.playerFolder) {
        if (const QString error = PlayerFolder::becomePlayer(); !error.isEmpty())
            return u"skip: "_s + error;
    }

    WindowDouble window;
    if (row.save == Save::Win) {
        if (const auto error = window.load())
            return u"the window could not load the log: "_s + error->reason;
        window.append(record);
    }
    const QString text = SaveContents::Text(row.newVariant);
    const auto save = [&]() -> std::optional<FileError> {
        if (row.save == Save::Win)
            return window.save().error;
        return SaveWholeText(text);
    };

    std::optional<FileError> failure;
    int reasonCode = 0;
    if (row.fault == Fault::FileSizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited {rlim_t(row.amount), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            return u"cannot set the file-size limit"_s;
        failure = save();
        const rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        reasonCode = EFBIG;
    } else {
        failure = save();
        reasonCode = ENOSPC;
    }

    const QByteArray after = ContentOf(log);
    if (row.saved) {
        if (failure)
            return u"the save failed where it had room: "_s + failure->reason;
        if (after != newBytes)
            return u"a save that reported success left "_s + Describe(after, oldBytes, newBytes);
        return QString();
    }
    if (!failure)
        return u"the save reported success and left "_s + Describe(after, oldBytes, newBytes);
    const QString expectedReason = SystemReason(reasonCode);
    if (!failure->reason.contains(expectedReason))
        return u"the failure gives the reason \"%1\", not \"%2\""_s.arg(failure->reason, expectedReason);
    if (failure->path != log)
        return u"the failure names %1, not the log"_s.arg(failure->path);
    if (after != oldBytes)
        return u"the failed save left "_s + Describe(after, oldBytes, newBytes);
    if (const LoadedRecords loaded = LoadRecords(); loaded.error || ContentOf(log) != oldBytes)
        return u"the next load after the failed save left "_s + Describe(ContentOf(log), oldBytes, newBytes);

    // Once the fault is gone, the next save goes through: the same text, or the kept record alone.
    if (row.fault == Fault::FullDisk && ::truncate(QFile::encodeName(rek + u"/filler"_s).constData(), 0) != 0)
        return u"cannot free the disk: "_s + ErrnoText();
    if (const auto again = save())
        return u"the save after the fault failed as well: "_s + again->reason;
    if (ContentOf(log) != newBytes)
        return u"the save after the fault left "_s + Describe(ContentOf(log), oldBytes, newBytes);
    return QString();
}
} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Save)

class TestWriteFault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void faultKeepsTheOldLog_data();
    void faultKeepsTheOldLog();
};

void TestWriteFault::initTestCase()
{
    // The children's data folders lie in homes of their own, never in the real one.
    QStandardPaths::setTestModeEnabled(true);
}

void TestWriteFault::faultKeepsTheOldLog_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Save>("save");
    QTest::addColumn<bool>("playerFolder"); // rek belongs to root, the log is open to the player
    QTest::addColumn<int>("oldVariant");
    QTest::addColumn<int>("newVariant");
    QTest::addColumn<qsizetype>("amount"); // the file-size limit, or the room left on the disk
    QTest::addColumn<bool>("saved");

    // Content 0 is 1 MB, 1 is 1.25 MB and 2 is 1.5 MB (each with its final CR LF).
    const qsizetype kb = 1024;
    const qsizetype newSize = SaveContents::FileBytes(1).size();
    const auto whole = [](const char *name, Fault fault, int oldVariant, int newVariant, qsizetype amount, bool saved) {
        QTest::newRow(name) << fault << Save::Whole << false << oldVariant << newVariant << amount << saved;
    };
    whole("limit below the size of the old log", Fault::FileSizeLimit, 0, 1, 512 * kb, false);
    whole("limit between the old size and the new", Fault::FileSizeLimit, 0, 1, 1100 * kb, false);
    whole("limit one byte short of the new log", Fault::FileSizeLimit, 0, 1, newSize - 1, false);
    whole("limit the size of the new log", Fault::FileSizeLimit, 0, 1, newSize, true);

    whole("full disk", Fault::FullDisk, 0, 1, 0, false);
    whole("room for half the new log", Fault::FullDisk, 0, 1, 640 * kb, false);
    // A whole write puts the new log beside the old, and keeps the old as a copy: it needs room for both
    // at once; in place it would fit.
    const qsizetype oldSize = SaveContents::FileBytes(0).size();
    whole("room for a smaller log only in place of the old", Fault::FullDisk, 2, 0, 512 * kb, false);
    whole("room for the new log but not the copy", Fault::FullDisk, 0, 1, newSize + 64 * kb, false);
    whole("room for the new log and the copy", Fault::FullDisk, 0, 1, newSize + oldSize + 128 * kb, true);

    // A win appends its record, also in a shared installation; the writer notes it in its lock file first.
    const qsizetype added = Cp1251::Encode(WinRecord()).size() + 2;
    for (const bool playerFolder : {false, true}) {
        const char *where = playerFolder ? ", player folder" : "";
        const auto win = [&](const char *name, Fault fault, qsizetype amount, bool saved) {
            QTest::addRow("a win%s, %s", where, name)
                << fault << Save::Win << playerFolder << 0 << 0 << amount << saved;
        };
        win("limit the size of the old log", Fault::FileSizeLimit, oldSize, false);
        win("limit halfway through the record", Fault::FileSizeLimit, oldSize + added / 2, false);
        win("limit one byte short of the record", Fault::FileSizeLimit, oldSize + added - 1, false);
        win("limit the size of the log with the record", Fault::FileSizeLimit, oldSize + added, true);
        win("full disk", Fault::FullDisk, 0, false);
        win("room for half the record", Fault::FullDisk, added / 2, false);
        win("room for the record only", Fault::FullDisk, added + 16 * kb, false);
        win("room for the record and its note", Fault::FullDisk, 2 * added + 64 * kb, true);
    }
}

void TestWriteFault::faultKeepsTheOldLog()
{
    // Guards against a refused write that loses or cuts the old log, leaves part of an append, is
    // reported as success or with a vague reason, or loses the record of a win; and an append refused in
    // a shared folder.
    QFETCH(Fault, fault);
    QFETCH(Save, save);
    QFETCH(bool, playerFolder);
    QFETCH(int, oldVariant);
    QFETCH(int, newVariant);
    QFETCH(qsizetype, amount);
    QFETCH(bool, saved);
    const Row row {fault, save, playerFolder, oldVariant, newVariant, amount, saved};

    const QTemporaryDir folder;
    const QTemporaryDir home;
    QVERIFY(folder.isValid() && home.isValid());
    if (playerFolder) {
        if (const QString problem = PlayerFolder::giveToPlayer(home.path()); !problem.isEmpty())
            QSKIP(qPrintable(problem));
    }
    const ChildResult result = RunInChild([&] { return SaveUnderFault(row, folder.path(), home.path()); });
    if (result.ending == ChildResult::Ending::Skipped)
        QSKIP(qPrintable(result.message));
    QVERIFY2(result.ending == ChildResult::Ending::Passed, qPrintable(result.message));
}

QTEST_GUILESS_MAIN(TestWriteFault)
#include "tst_writefault.moc"
