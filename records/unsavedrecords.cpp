// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/unsavedrecords.h"

#include "platform/systemreason.h"
#include "platform/writeandsync.h"
#include "records/maxlogsize.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
const QString FileName = u"unsaved.log"_s;

// One folder for both games, so that either game's next save takes the other's records.
QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/tessmir-vorlek"_s;
}

// The data folder, opened only when it is this account's own; closed with the object.
struct OwnFolder {
    int fd = -1;
    int error = 0;
    OwnFolder()
    {
        fd = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {
        };
        if (fd < 0)
            error = errno;
        else if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid())
            error = EPERM;
        if (error && fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OwnFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OwnFolder(const OwnFolder &) = delete;
    OwnFolder &operator=(const OwnFolder &) = delete;
};

// The file's bytes, when it is this account's own plain file of a size that a log may have.
QByteArray readOwnFile(int folderFd)
{
    const int fd
        = ::openat(folderFd, QFile::encodeName(FileName).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat status {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
        && status.st_size <= MaxLogSize) {
        bytes.resize(qsizetype(status.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, std::size_t(bytes.size() - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    return bytes;
}

// The file written anew with `bytes`, or removed when they are none.
std::optional<int> writeFile(int folderFd, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(FileName);
    if (bytes.isEmpty()) {
        if (::unlinkat(folderFd, name.constData(), 0) != 0 && errno != ENOENT)
            return errno;
        return std::nullopt;
    }
    const QByteArray part = name + ".part";
    ::unlinkat(folderFd, part.constData(), 0);
    const int fd = ::openat(folderFd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    std::optional<int> error = WriteAndSync(fd, bytes, 0);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::renameat(folderFd, part.constData(), folderFd, name.constData()) != 0)
        error = errno;
    if (error) {
        ::unlinkat(folderFd, part.constData(), 0);
        return error;
    }
    ::fsync(folderFd);
    return std::nullopt;
}
} // namespace

QString UnsavedRecords::Path()
{
    return folder() + u'/' + FileName;
}

QByteArray UnsavedRecords::Take()
{
    const OwnFolder own;
    return own.fd >= 0 ? readOwnFile(own.fd) : QByteArray();
}

std::optional<FileError> UnsavedRecords::Keep(QByteArrayView records)
{
    const auto failed = [](int error) {
        return FileError {UnsavedRecords::Path(), SystemReason(error)};
    };
    // Made for this account when missing, as the data folder always is; one that is not its own is not
    // written into.
    if (!QDir().mkpath(folder()))
        return failed(errno ? errno : EACCES);
    const OwnFolder own;
    if (own.fd < 0)
        return failed(own.error);
    const QByteArray bytes = readOwnFile(own.fd) + records.toByteArray();
    const std::optional<int> error = bytes.size() > MaxLogSize ? EFBIG : writeFile(own.fd, bytes);
    if (error)
        return failed(*error);
    return std::nullopt;
}

void UnsavedRecords::Added(QByteArrayView taken)
{
    const OwnFolder own;
    if (own.fd < 0)
        return;
    const QByteArray now = readOwnFile(own.fd);
    // What another game kept after the records that were taken stays; a file that holds other records
    // than those (written anew meanwhile) is left as it is.
    if (now.startsWith(taken))
        writeFile(own.fd, QByteArrayView(now).sliced(taken.size()));
}
