// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Records logs that are no plain files: a named pipe in the place of rek.log, a link to a device
// that never ends, a link to a device node. A load must refuse them at once instead of waiting for a
// writer or reading until memory runs out, and a save must leave them as they are instead of putting
// a plain file in their place. Each case runs in a child process, under a time and a memory limit.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordsfile.h"
#include "tests/reliability/childcheck.h"
#include "tests/reliability/errnotext.h"
#include "tests/support/windowdouble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
enum class NotPlain { NamedPipe, LinkToEndlessDevice, LinkToDeviceNode };
enum class Operation { Load, Save };

// The kind of file at the path, not following a link.
mode_t FileType(const QString &path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

QString MakeNotPlain(NotPlain kind, const QString &folder)
{
    const QString log = folder + u"/rek/rek.log"_s;
    if (!QDir(folder).mkpath(u"rek"_s))
        return u"cannot make the rek folder"_s;
    switch (kind) {
    case NotPlain::NamedPipe:
        if (::mkfifo(QFile::encodeName(log).constData(), 0644) != 0)
            return u"skip: no named pipe here: "_s + ErrnoText();
        break;
    case NotPlain::LinkToEndlessDevice:
        if (!QFile::link(u"/dev/zero"_s, log))
            return u"cannot make the link"_s;
        break;
    case NotPlain::LinkToDeviceNode:
        // A node of the null device of our own, on a tmpfs that only this process sees: replacing it
        // harms nothing, where a save through a link to the system's /dev/null would replace that.
        if (const QString error = MountPrivateTmpfs(folder, 1024 * 1024); !error.isEmpty())
            return error;
        QDir(folder).mkpath(u"rek"_s);
        if (::mknod(QFile::encodeName(folder + u"/null"_s).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return u"skip: making a device node needs root: "_s + ErrnoText();
        if (!QFile::link(u"../null"_s, log))
            return u"cannot make the link"_s;
        break;
    }
    return QString();
}

QString RefuseNotPlain(NotPlain kind, Operation operation, const QString &folder)
{
    if (const QString error = MakeNotPlain(kind, folder); !error.isEmpty())
        return error;
    OverrideAppFolder(folder);
    // A load that reads without end runs out of this memory instead of the machine's. AddressSanitizer
    // reserves far more address space than that at start, and has a ceiling of its own.
#ifndef __SANITIZE_ADDRESS__
    const rlimit memory {rlim_t(1) << 30, rlim_t(1) << 30};
    ::setrlimit(RLIMIT_AS, &memory);
#endif

    const QString log = folder + u"/rek/rek.log"_s;
    const QString node = kind == NotPlain::LinkToDeviceNode ? folder + u"/null"_s : log;
    const mode_t before = FileType(node);
    if (operation == Operation::Load) {
        const LoadedRecords loaded = LoadRecords();
        if (!loaded.error)
            return u"the load gave a text of %1 characters instead of a failure"_s.arg(loaded.bytes.size());
        if (loaded.error->reason.isEmpty())
            return u"the load failed without a reason"_s;
    } else {
        const std::optional<FileError> failure = SaveWholeText(u"\r\n Имя: new"_s);
        if (!failure)
            return u"the save reported success"_s;
        if (failure->reason.isEmpty())
            return u"the save failed without a reason"_s;
    }
    if (FileType(node) != before)
        return u"the file was replaced by another kind of file"_s;
    return QString();
}
} // namespace

Q_DECLARE_METATYPE(NotPlain)
Q_DECLARE_METATYPE(Operation)

class TestPipeAndDeviceLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notPlainFileIsRefused_data();
    void notPlainFileIsRefused();
};

void TestPipeAndDeviceLogs::notPlainFileIsRefused_data()
{
    QTest::addColumn<NotPlain>("kind");
    QTest::addColumn<Operation>("operation");

    QTest::newRow("named pipe, load") << NotPlain::NamedPipe << Operation::Load;
    QTest::newRow("named pipe, save") << NotPlain::NamedPipe << Operation::Save;
    QTest::newRow("link to /dev/zero, load") << NotPlain::LinkToEndlessDevice << Operation::Load;
    QTest::newRow("link to a device node, load") << NotPlain::LinkToDeviceNode << Operation::Load;
    QTest::newRow("link to a device node, save") << NotPlain::LinkToDeviceNode << Operation::Save;
}

void TestPipeAndDeviceLogs::notPlainFileIsRefused()
{
    // Guards against a load that waits for ever on a named pipe or reads a device until memory runs
    // out, which stalls or crashes the game, and a save that replaces a device node or a pipe.
    QFETCH(NotPlain, kind);
    QFETCH(Operation, operation);

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const ChildResult result = RunInChild([&] { return RefuseNotPlain(kind, operation, folder.path()); }, 20);
    if (result.ending == ChildResult::Ending::Skipped)
        QSKIP(qPrintable(result.message));
    QVERIFY2(result.ending == ChildResult::Ending::Passed, qPrintable(result.message));
}

QTEST_GUILESS_MAIN(TestPipeAndDeviceLogs)
#include "tst_pipeanddevicelogs.moc"
