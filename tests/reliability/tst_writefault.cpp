// Saves of the records log that the system refuses on the way: a file-size limit (RLIMIT_FSIZE, so
// that the kernel stops the write) and a full disk (a small tmpfs, filled, in a private mount
// namespace). Each fault runs in a child process, which checks the log and tells the test.

#include "appfolder.h"
#include "childcheck.h"
#include "recordsfile.h"
#include "savecontents.h"
#include "systemreason.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
enum class Fault { FileSizeLimit, FullDisk };

constexpr qsizetype DiskSize = 4 * 1024 * 1024;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString describe(const QByteArray &bytes, const QByteArray &oldBytes, const QByteArray &newBytes)
{
    if (bytes == oldBytes)
        return u"the old log"_s;
    if (bytes == newBytes)
        return u"the new log"_s;
    return u"%1 bytes that are neither the old log nor the new one"_s.arg(bytes.size());
}

// Fills the mounted disk with a filler file and then frees `room` bytes of it again.
QString fillDisk(const QString &mountPoint, qsizetype room)
{
    const QByteArray path = QFile::encodeName(mountPoint + u"/filler"_s);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return u"cannot create the filler: "_s + QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray chunk(64 * 1024, 'x');
    qsizetype filled = 0;
    for (;;) {
        const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
        if (n <= 0)
            break;
        filled += n;
    }
    if (errno != ENOSPC)
        return u"the filler stopped without a full disk: "_s + QString::fromLocal8Bit(std::strerror(errno));
    const bool freed = ::ftruncate(fd, off_t(filled - room)) == 0;
    ::close(fd);
    return freed ? QString() : u"cannot free room on the disk"_s;
}

// The child's part: makes the fault, saves, and checks the log, the reason and the folder.
QString saveUnderFault(Fault fault, const QString &folder, int oldVariant, int newVariant, qsizetype amount, bool saved)
{
    const QByteArray oldBytes = SaveContents::FileBytes(oldVariant);
    const QByteArray newBytes = SaveContents::FileBytes(newVariant);
    const QString rek = folder + u"/rek"_s;
    const QString log = rek + u"/rek.log"_s;

    if (fault == Fault::FullDisk) {
        if (const QString error = MountPrivateTmpfs(folder, DiskSize); !error.isEmpty())
            return error;
    }
    if (!QDir(folder).mkdir(u"rek"_s) || !writeAll(log, oldBytes))
        return u"cannot write the old log"_s;
    OverrideAppFolder(folder);

    const QString text = SaveContents::Text(newVariant);
    std::optional<FileError> failure;
    int reasonCode = 0;
    if (fault == Fault::FileSizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited {rlim_t(amount), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            return u"cannot set the file-size limit"_s;
        failure = SaveRecords(text);
        const rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        reasonCode = EFBIG;
    } else {
        if (const QString error = fillDisk(folder, amount); !error.isEmpty())
            return error;
        failure = SaveRecords(text);
        reasonCode = ENOSPC;
    }

    const QByteArray after = readAll(log);
    if (saved) {
        if (failure)
            return u"the save failed where it had room: "_s + failure->reason;
        if (after != newBytes)
            return u"a save that reported success left "_s + describe(after, oldBytes, newBytes);
        return QString();
    }
    if (!failure)
        return u"the save reported success and left "_s + describe(after, oldBytes, newBytes);
    const QString systemReason = SystemReason(reasonCode);
    if (!failure->reason.contains(systemReason))
        return u"the failure gives the reason \"%1\", not \"%2\""_s.arg(failure->reason, systemReason);
    if (failure->path != log)
        return u"the failure names %1, not the log"_s.arg(failure->path);
    if (after != oldBytes)
        return u"the failed save left "_s + describe(after, oldBytes, newBytes);
    const QStringList entries = QDir(rek).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries != QStringList {u"rek.log"_s})
        return u"the failed save left files behind: "_s + entries.join(u", "_s);

    // Once the fault is gone, the next save of the same text goes through.
    if (fault == Fault::FullDisk)
        QFile::remove(folder + u"/filler"_s);
    if (const auto again = SaveRecords(text))
        return u"the save after the fault failed as well: "_s + again->reason;
    if (readAll(log) != newBytes)
        return u"the save after the fault left "_s + describe(readAll(log), oldBytes, newBytes);
    return QString();
}
} // namespace

Q_DECLARE_METATYPE(Fault)

class TestWriteFault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultKeepsTheOldLog_data();
    void faultKeepsTheOldLog();
};

void TestWriteFault::faultKeepsTheOldLog_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("oldVariant");
    QTest::addColumn<int>("newVariant");
    QTest::addColumn<qsizetype>("amount"); // the file-size limit, or the room left on the disk
    QTest::addColumn<bool>("saved");

    // Content 0 is 1 MB, 1 is 1.25 MB and 2 is 1.5 MB (each with its final CR LF).
    const qsizetype kb = 1024;
    const qsizetype newSize = SaveContents::FileBytes(1).size();
    QTest::newRow("limit below the size of the old log") << Fault::FileSizeLimit << 0 << 1 << 512 * kb << false;
    QTest::newRow("limit between the old size and the new") << Fault::FileSizeLimit << 0 << 1 << 1100 * kb << false;
    QTest::newRow("limit one byte short of the new log") << Fault::FileSizeLimit << 0 << 1 << newSize - 1 << false;
    QTest::newRow("limit the size of the new log") << Fault::FileSizeLimit << 0 << 1 << newSize << true;

    QTest::newRow("full disk") << Fault::FullDisk << 0 << 1 << qsizetype(0) << false;
    QTest::newRow("room for half the new log") << Fault::FullDisk << 0 << 1 << 640 * kb << false;
    // A save that writes beside the old log needs room for both for a moment; in place it would fit.
    QTest::newRow("room for a smaller log only in place of the old") << Fault::FullDisk << 2 << 0 << 512 * kb << false;
    QTest::newRow("room for the new log beside the old") << Fault::FullDisk << 0 << 1 << newSize + 64 * kb << true;
}

void TestWriteFault::faultKeepsTheOldLog()
{
    // Guards against a save that truncates the log before it knows the new content fits, and against
    // a refused write reported as success, with a vague reason, or with a temporary file left behind.
    QFETCH(Fault, fault);
    QFETCH(int, oldVariant);
    QFETCH(int, newVariant);
    QFETCH(qsizetype, amount);
    QFETCH(bool, saved);

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const ChildResult result
        = RunInChild([&] { return saveUnderFault(fault, folder.path(), oldVariant, newVariant, amount, saved); });
    if (result.ending == ChildResult::Ending::Skipped)
        QSKIP(qPrintable(result.message));
    QVERIFY2(result.ending == ChildResult::Ending::Passed, qPrintable(result.message));
}

QTEST_GUILESS_MAIN(TestWriteFault)
#include "tst_writefault.moc"
