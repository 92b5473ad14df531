// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/plainfile.h"

#include "platform/appfolder.h"
#include "platform/systemreason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
// Links followed on the way to the file, at most; the system's own limit is of the same order.
constexpr int MaxLinks = 8;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

FileError failure(const QString &path, int error)
{
    return FileError {path, SystemReason(error)};
}

QString untrustedLink()
{
    return u"Это символическая ссылка другого пользователя: по ней файл не открывается."_s;
}

// The error of a path that could not be looked up, named for what refused: a missing or unreadable
// folder is the folder's fault, not the file's.
FileError lookupFailure(const QString &path, int error)
{
    const QString folder = folderOf(path);
    struct stat status {
    };
    if (::stat(encoded(folder).constData(), &status) != 0)
        return failure(folder, errno);
    if (!S_ISDIR(status.st_mode))
        return failure(folder, ENOTDIR);
    if (error == EACCES || error == ENOTDIR)
        return failure(folder, error);
    return failure(path, error);
}

struct Opened {
    int fd = -1;
    QString filePath;
};

// One step on the way to the file: the file opened, a link to follow to `next`, or a name to look up
// again (the file appeared or was replaced meanwhile).
struct Follow {
    QString next;
};
struct LookAgain {
};
using Step = std::variant<Opened, Follow, LookAgain, FileError>;

// A link that root or the player own leads on to its target; anyone else's is refused.
Step followTrustedLink(int pin, const struct stat &link, const QString &path)
{
    if (link.st_uid != 0 && link.st_uid != ::geteuid())
        return FileError {path, untrustedLink()};
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(pin, "", target, sizeof target);
    if (length < 0)
        return failure(path, errno);
    // A target as long as the buffer may have been cut short.
    if (length == ssize_t(sizeof target))
        return failure(path, ENAMETOOLONG);
    const QString to = QFile::decodeName(QByteArray(target, length));
    return Follow {QFileInfo(to).isAbsolute() ? to : PathIn(folderOf(path), to)};
}

// The plain file that was pinned and checked, opened by its name: only when the name still leads to it.
Step openPinned(const struct stat &pinned, const QString &path)
{
    if (S_ISDIR(pinned.st_mode))
        return failure(path, EISDIR);
    if (!S_ISREG(pinned.st_mode))
        return FileError {path, NotPlainFileReason()};
    // Not blocking, so that a pipe put in the file's place meanwhile does not keep the open waiting.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(encoded(path).constData(), flags);
    if (fd < 0)
        return failure(path, errno);
    struct stat opened {
    };
    if (::fstat(fd, &opened) == 0 && opened.st_dev == pinned.st_dev && opened.st_ino == pinned.st_ino) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return Opened {fd, path};
    }
    ::close(fd);
    return LookAgain {};
}

// One name on the way: pinned (O_PATH, not followed) before it is checked, so that what is checked is
// what is opened.
Step stepAt(const QString &path)
{
    const int pin = ::open(encoded(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (pin < 0)
        return lookupFailure(path, errno);
    struct stat pinned {
    };
    Step step = LookAgain {};
    if (::fstat(pin, &pinned) != 0)
        step = failure(path, errno);
    else if (S_ISLNK(pinned.st_mode))
        step = followTrustedLink(pin, pinned, path);
    else
        step = openPinned(pinned, path);
    ::close(pin);
    return step;
}

// Opens the plain file that `path` names, following only the links that root or the player own.
std::variant<Opened, FileError> openPlainFile(const QString &path)
{
    QString current = path;
    for (int step = 0; step <= MaxLinks; ++step) {
        Step next = stepAt(current);
        if (auto *opened = std::get_if<Opened>(&next))
            return *opened;
        if (auto *error = std::get_if<FileError>(&next))
            return *error;
        if (auto *follow = std::get_if<Follow>(&next))
            current = follow->next;
    }
    return failure(path, ELOOP);
}

} // namespace

std::variant<PlainFile, FileError> PlainFile::open(const QString &path)
{
    auto opened = openPlainFile(path);
    if (auto *error = std::get_if<FileError>(&opened))
        return *error;
    return PlainFile(std::get<Opened>(opened).fd, std::get<Opened>(opened).filePath);
}

PlainFile::PlainFile(int fd, QString filePath) : m_fd(fd), m_filePath(std::move(filePath)) { }

PlainFile::PlainFile(PlainFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_filePath(std::move(other.m_filePath))
{
}

PlainFile &PlainFile::operator=(PlainFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_filePath = std::move(other.m_filePath);
    }
    return *this;
}

PlainFile::~PlainFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::variant<FileStatus, FileError> PlainFile::status() const
{
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        return failure(m_filePath, errno);
    const qint64 changeTime = qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return FileStatus {{quint64(status.st_dev), quint64(status.st_ino)}, qint64(status.st_size), changeTime};
}

std::variant<QByteArray, FileError> PlainFile::read(qint64 offset, qint64 count) const
{
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::pread(m_fd, bytes.data() + got, std::size_t(count - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(m_filePath, errno);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}
