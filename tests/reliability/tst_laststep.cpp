// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Saves of a records window whose last step fails: the sync of the appended bytes or of the new file,
// the rename over the log, the sync of its folder, the sync of a rewrite in place, the close. The test
// puts its own fdatasync, fsync, rename and close in front of the C library's: each makes the system
// call itself, unless the test has told it to fail the next call on the log, a file beside it or its
// folder. Each save must report the failure with the system's reason, leave the old content or the
// new one whole and nothing beside the log, and the window's next save must give the log every record
// once.

#include "platform/cp1251.h"
#include "platform/systemreason.h"
#include "platform/textview.h"
#include "records/recordsfile.h"
#include "records/recordswindow.h"
#include "tests/support/filecontent.h"
#include "tests/support/standinrecords.h"
#include "tests/support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
enum class Call { None, Fdatasync, Fsync, Rename, Close };
// The log itself, a file beside it in its folder (the new file of a replacement), or the folder.
enum class Target { Log, BesideLog, Folder };

// The call to fail: which, on what, how many times more. Set by the test around one save.
struct Fault {
    Call call = Call::None;
    Target target = Target::Log;
    int left = 0;
};
Fault fault;

// The canonical paths of the log and of its folder, that a call's path is matched against. Set by the test
// before a save.
QByteArray &LogPath()
{
    static QByteArray path;
    return path;
}

QByteArray &FolderPath()
{
    static QByteArray path;
    return path;
}

bool IsTarget(const char *path, Target target)
{
    const QByteArrayView name(path);
    switch (target) {
    case Target::Log:
        return name == LogPath();
    case Target::Folder:
        return name == FolderPath();
    case Target::BesideLog: {
        const qsizetype at = FolderPath().size();
        return name.size() > at + 1 && name.startsWith(FolderPath()) && name[at] == '/'
            && !name.sliced(at + 1).contains('/') && name != LogPath();
    }
    }
    return false;
}

// Whether this call is the one to fail; the path of a descriptor comes from /proc.
bool FailsNow(Call call, const char *path)
{
    if (fault.call != call || fault.left <= 0 || !IsTarget(path, fault.target))
        return false;
    --fault.left;
    return true;
}

bool FailsNow(Call call, int fd)
{
    if (fault.call != call || fault.left <= 0)
        return false;
    // Only a descriptor open for writing: the log is also opened to be looked at and read.
    const int flags = ::fcntl(fd, F_GETFL);
    if (call == Call::Close && (flags < 0 || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_RDONLY))
        return false;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    return FailsNow(call, path);
}
} // namespace

extern "C" int fdatasync(int fd)
{
    if (FailsNow(Call::Fdatasync, fd)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd)
{
    if (FailsNow(Call::Fsync, fd)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (FailsNow(Call::Rename, to)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int close(int fd)
{
    // A failed close has still released the descriptor, as the system's does.
    const bool fails = FailsNow(Call::Close, fd);
    const int closed = int(::syscall(SYS_close, fd));
    if (fails) {
        errno = EIO;
        return -1;
    }
    return closed;
}

namespace
{
QByteArray OldLog()
{
    return Cp1251::Encode(u"\r\n Имя: Игрок Попыток: 7 Число: 12\r\n"_s);
}

const QString FirstRecord = u"\r\n Имя: Аня Попыток: 3 Число: 5"_s;
const QString SecondRecord = u"\r\n Имя: Борис Попыток: 11 Число: 40"_s;

// A win saved as only its record, or a text the player changed, saved whole.
enum class Save { Win, Edit };
enum class Content { Old, New };
} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Content)

class TestLastStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedLastStepIsReported_data();
    void failedLastStepIsReported();
};

void TestLastStep::failedLastStepIsReported_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<bool>("secondName"); // a second hard link: the log is rewritten in place
    QTest::addColumn<Call>("call");
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("times");
    QTest::addColumn<Target>("named"); // what the failure names
    QTest::addColumn<Content>("content");
    QTest::addColumn<bool>("copyNamed"); // the failure names a copy of the old content

    const Target log = Target::Log;
    QTest::newRow("the append's sync fails")
        << Save::Win << false << Call::Fdatasync << log << 1 << log << Content::Old << false;
    QTest::newRow("the new file's sync fails before the rename")
        << Save::Edit << false << Call::Fdatasync << Target::BesideLog << 1 << log << Content::Old << false;
    QTest::newRow("the rename fails") << Save::Edit << false << Call::Rename << log << 1 << Target::Folder
                                      << Content::Old << false;
    QTest::newRow("the folder's sync after the rename fails")
        << Save::Edit << false << Call::Fsync << Target::Folder << 1 << Target::Folder << Content::New << false;
    QTest::newRow("an in-place rewrite's sync fails")
        << Save::Edit << true << Call::Fdatasync << log << 1 << log << Content::Old << false;
    QTest::newRow("an in-place rewrite's sync fails, and so does its undoing's")
        << Save::Edit << true << Call::Fdatasync << log << 2 << log << Content::Old << true;
    QTest::newRow("the close after an append fails")
        << Save::Win << false << Call::Close << log << 1 << log << Content::New << false;
    QTest::newRow("the close after a rename fails")
        << Save::Edit << false << Call::Close << log << 1 << log << Content::New << false;
    QTest::newRow("the close after an in-place rewrite fails")
        << Save::Edit << true << Call::Close << log << 1 << log << Content::New << false;
}

void TestLastStep::failedLastStepIsReported()
{
    // Guards against a failed last step taken for success, leaving a mixed log, a file beside it or an
    // unnamed copy, and a window whose next save after the reported failure loses or repeats a record.
    QFETCH(Save, save);
    QFETCH(bool, secondName);
    QFETCH(Call, call);
    QFETCH(Target, target);
    QFETCH(int, times);
    QFETCH(Target, named);
    QFETCH(Content, content);
    QFETCH(bool, copyNamed);

    const TempAppFolder folder(OldLog());
    const QString rek = folder.path() + u"/rek"_s;
    LogPath() = QFile::encodeName(QFileInfo(folder.logPath()).canonicalFilePath());
    FolderPath() = QFile::encodeName(QFileInfo(rek).canonicalFilePath());
    const QString second = folder.path() + u"/second.log"_s;
    if (secondName)
        QCOMPARE(::link(LogPath().constData(), QFile::encodeName(second).constData()), 0);

    RecordsWindow window(EditableRecords);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.load(LoadRecords());
    if (save == Save::Edit)
        window.Text1()->replace(0, 0, u"Правка"_s);
    window.appendRecord(FirstRecord);
    const QByteArray newLog = Cp1251::Encode(window.Text1()->text()) + "\r\n";

    fault = {call, target, times};
    const SavedRecords saved = window.save(LockWait());
    const int notFailed = fault.left;
    fault = {};
    QCOMPARE(notFailed, 0);

    QVERIFY2(saved.error, "the save reported success");
    QVERIFY2(saved.error->reason.contains(SystemReason(EIO)), qPrintable(saved.error->reason));
    QCOMPARE(saved.error->path, named == Target::Folder ? rek : folder.logPath());
    QCOMPARE(folder.logBytes(), content == Content::Old ? OldLog() : newLog);
    QCOMPARE(QDir(rek).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList {u"rek.log"_s});
    if (secondName)
        QCOMPARE(ContentOf(second), folder.logBytes());
    // Nothing in the data folder but a copy that the failure names: no note of an append to complete.
    if (copyNamed) {
        QCOMPARE(TempAppFolder::copies(), QStringList {saved.keptCopy});
        QVERIFY2(!saved.keptCopy.contains(u".unfinished"_s), qPrintable(saved.keptCopy));
        QCOMPARE(ContentOf(saved.keptCopy), OldLog());
    } else {
        QCOMPARE(saved.keptCopy, QString());
        QCOMPARE(TempAppFolder::copies(), QStringList());
    }

    // The next win, with nothing failing: the log holds what the window shows, each record once.
    window.appendRecord(SecondRecord);
    const SavedRecords next = window.save(LockWait());
    QVERIFY2(!next.error, qPrintable(next.error ? next.error->reason : QString()));
    const QString log = Cp1251::Decode(folder.logBytes());
    const bool whole
        = log == window.Text1()->text() + u"\r\n"_s && log.count(FirstRecord) == 1 && log.count(SecondRecord) == 1;
    QVERIFY2(whole,
        qPrintable(
            u"the log holds %1 records of Аня and %2 of Борис, and %3 the window's text"_s.arg(log.count(FirstRecord))
                .arg(log.count(SecondRecord))
                .arg(log == window.Text1()->text() + u"\r\n"_s ? u"is"_s : u"is not"_s)));
}

QTEST_MAIN(TestLastStep)
#include "tst_laststep.moc"
