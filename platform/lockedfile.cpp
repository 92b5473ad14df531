// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/lockedfile.h"

#include "platform/systemreason.h"
#include "platform/writeandsync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[std::size_t(i)] == group)
            return true;
    }
    return false;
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

std::optional<FileError> writeAndSync(int fd, const QString &path, QByteArrayView bytes, qint64 offset)
{
    if (const std::optional<int> error = WriteAndSync(fd, bytes, offset))
        return failure(path, *error);
    return std::nullopt;
}

// Takes the lock, trying again while another program holds it, until the wait's limit.
std::optional<int> lockWithin(int fd, int operation, const LockWait &wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait.limit;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return std::nullopt;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || Clock::now() >= deadline)
            return errno;
        if (wait.whileWaiting)
            wait.whileWaiting();
        // Often, so that a save that waits is not passed over by another program's next save.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Opened {
    int fd = -1;
    QString filePath;
    bool viaLink = false;
    bool created = false;
};

// One step on the way to the file: the file opened, a link to follow to `next`, or a name to look up
// again (the file appeared or was replaced meanwhile).
struct Follow {
    QString next;
};
struct LookAgain {
};
using Step = std::variant<Opened, Follow, LookAgain, FileError>;

// A missing file, for a write: made anew, never its folder, and never through a link put there meanwhile.
Step createMissingFile(const QString &path, bool viaLink)
{
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
        return Opened {fd, path, viaLink, true};
    if (errno == EEXIST)
        return LookAgain {}; // made by another program meanwhile: open that one
    // The folder refused the new file, or is missing itself.
    const int refusal = errno;
    const QString folder = folderOf(path);
    struct stat status {
    };
    if (::stat(encoded(folder).constData(), &status) != 0)
        return failure(folder, errno);
    return failure(folder, refusal);
}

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
    return Follow {QFileInfo(to).isAbsolute() ? to : folderOf(path) + u'/' + to};
}

// The plain file that was pinned and checked, opened by its name: only when the name still leads to it.
Step openPinned(const struct stat &pinned, const QString &path, LockedFile::Access access, bool viaLink)
{
    const bool writing = access == LockedFile::Access::Write;
    if (S_ISDIR(pinned.st_mode))
        return failure(path, EISDIR);
    if (!S_ISREG(pinned.st_mode))
        return FileError {path, NotPlainFileReason()};
    // The permission bits decide, also for root, who may write anything.
    if (writing && (pinned.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failure(path, EACCES);
    // Not blocking, so that a pipe put in the file's place meanwhile does not keep the open waiting.
    const int flags = (writing ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(encoded(path).constData(), flags);
    if (fd < 0)
        return failure(path, errno);
    struct stat opened {
    };
    if (::fstat(fd, &opened) == 0 && opened.st_dev == pinned.st_dev && opened.st_ino == pinned.st_ino) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return Opened {fd, path, viaLink, false};
    }
    ::close(fd);
    return LookAgain {};
}

// One name on the way: pinned (O_PATH, not followed) before it is checked, so that what is checked is
// what is opened.
Step stepAt(const QString &path, LockedFile::Access access, bool viaLink)
{
    const int pin = ::open(encoded(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (pin < 0) {
        if (errno == ENOENT && access == LockedFile::Access::Write)
            return createMissingFile(path, viaLink);
        return lookupFailure(path, errno);
    }
    struct stat pinned {
    };
    Step step = LookAgain {};
    if (::fstat(pin, &pinned) != 0)
        step = failure(path, errno);
    else if (S_ISLNK(pinned.st_mode))
        step = followTrustedLink(pin, pinned, path);
    else
        step = openPinned(pinned, path, access, viaLink);
    ::close(pin);
    return step;
}

// Opens the plain file that `path` names, following only the links that root or the player own.
std::variant<Opened, FileError> openPlainFile(const QString &path, LockedFile::Access access)
{
    QString current = path;
    bool viaLink = false;
    for (int step = 0; step <= MaxLinks; ++step) {
        Step next = stepAt(current, access, viaLink);
        if (auto *opened = std::get_if<Opened>(&next))
            return *opened;
        if (auto *error = std::get_if<FileError>(&next))
            return *error;
        if (auto *follow = std::get_if<Follow>(&next)) {
            current = follow->next;
            viaLink = true;
        }
    }
    return failure(path, ELOOP);
}

// Removes the new files of replacements that a kill left beside the file. Only the holder of the file's
// exclusive lock makes one, so while this program holds it, any that is there is left over.
void removeLeftNewFiles(const QString &folder, const QString &fileName)
{
    const QByteArray prefix = encoded(u"."_s + fileName + u"."_s);
    DIR *entries = ::opendir(encoded(folder).constData());
    if (!entries)
        return;
    const int folderFd = ::dirfd(entries);
    while (const struct dirent *entry = ::readdir(entries)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName.size() == prefix.size() + 6 && entryName.startsWith(prefix))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Whether the name still leads to the file that is open: a save that replaced the file by a new one
// while this program waited for the lock leaves it holding the lock of a file no longer in the folder.
bool stillNamed(int fd, const QString &filePath)
{
    struct stat open {
    };
    struct stat named {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(encoded(filePath).constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}
} // namespace

std::variant<LockedFile, FileError> LockedFile::open(const QString &path, Access access, const LockWait &wait)
{
    const int operation = access == Access::Write ? LOCK_EX : LOCK_SH;
    for (;;) {
        auto opened = openPlainFile(path, access);
        if (auto *error = std::get_if<FileError>(&opened))
            return *error;
        Opened &file = std::get<Opened>(opened);
        if (const std::optional<int> error = lockWithin(file.fd, operation, wait)) {
            ::close(file.fd);
            return failure(file.filePath, *error);
        }
        if (stillNamed(file.fd, file.filePath))
            return LockedFile(file.fd, file.filePath, file.viaLink, file.created);
        ::close(file.fd);
    }
}

LockedFile::LockedFile(int fd, QString filePath, bool viaLink, bool created)
    : m_fd(fd), m_filePath(std::move(filePath)), m_viaLink(viaLink), m_created(created)
{
}

LockedFile::LockedFile(LockedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_filePath(std::move(other.m_filePath))
    , m_viaLink(other.m_viaLink)
    , m_created(other.m_created)
{
}

LockedFile &LockedFile::operator=(LockedFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_filePath = std::move(other.m_filePath);
        m_viaLink = other.m_viaLink;
        m_created = other.m_created;
    }
    return *this;
}

LockedFile::~LockedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::variant<FileStatus, FileError> LockedFile::status() const
{
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        return failure(m_filePath, errno);
    const qint64 changeTime = qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return FileStatus {{quint64(status.st_dev), quint64(status.st_ino)}, qint64(status.st_size), changeTime};
}

std::variant<QByteArray, FileError> LockedFile::read(qint64 offset, qint64 count) const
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

std::optional<FileError> LockedFile::append(QByteArrayView bytes)
{
    struct stat before {
    };
    if (::fstat(m_fd, &before) != 0)
        return failure(m_filePath, errno);
    const off_t oldSize = before.st_size;
    std::optional<FileError> error = writeAndSync(m_fd, m_filePath, bytes, oldSize);
    if (error && ::ftruncate(m_fd, oldSize) == 0)
        ::fdatasync(m_fd);
    return error;
}

std::optional<FileError> LockedFile::overwrite(QByteArrayView bytes)
{
    // The new content first, then the cut: the file is never shorter than both contents meanwhile.
    if (const std::optional<int> error = WriteAll(m_fd, bytes, 0))
        return failure(m_filePath, *error);
    if (::ftruncate(m_fd, off_t(bytes.size())) != 0)
        return failure(m_filePath, errno);
    if (const std::optional<int> error = SyncData(m_fd))
        return failure(m_filePath, *error);
    return std::nullopt;
}

bool LockedFile::mayReplace() const
{
    struct stat status {
    };
    if (m_viaLink || ::fstat(m_fd, &status) != 0 || status.st_nlink != 1)
        return false;
    const uid_t player = ::geteuid();
    if (player != 0 && (status.st_uid != player || !isMemberOf(status.st_gid)))
        return false;
    return ::faccessat(AT_FDCWD, encoded(folderOf(m_filePath)).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::variant<LockedFile::Replacement, FileError> LockedFile::replace(QByteArrayView bytes)
{
    struct stat before {
    };
    if (::fstat(m_fd, &before) != 0)
        return failure(m_filePath, errno);
    const QString folder = folderOf(m_filePath);
    removeLeftNewFiles(folder, QFileInfo(m_filePath).fileName());
    QByteArray name = encoded(folder + u"/."_s + QFileInfo(m_filePath).fileName() + u".XXXXXX"_s);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return Replacement::RefusedByFolder;
        return failure(folder, errno);
    }
    // Locked before it has its name, so that no other program can take it before this save ends.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto fail = [&](const FileError &error) {
        ::close(fd);
        ::unlink(name.constData());
        return error;
    };
    if (const std::optional<int> error = WriteAll(fd, bytes, 0))
        return fail(failure(m_filePath, *error));
    // The owner and group first: a change of owner may clear the set-id bits that the mode then sets.
    if (::fchown(fd, ::geteuid() == 0 ? before.st_uid : uid_t(-1), before.st_gid) != 0
        || ::fchmod(fd, before.st_mode & 07777) != 0)
        return fail(failure(m_filePath, errno));
    if (const std::optional<int> error = SyncData(fd))
        return fail(failure(m_filePath, *error));
    if (::rename(name.constData(), encoded(m_filePath).constData()) != 0)
        return fail(failure(folder, errno));
    ::close(m_fd);
    m_fd = fd;
    // The rename is durable once the folder is: until then a crash may bring the old file back, whole.
    const int folderFd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return failure(folder, errno);
    const int synced = ::fsync(folderFd);
    const int error = errno;
    ::close(folderFd);
    if (synced != 0 && error != EINVAL)
        return failure(folder, error);
    return Replacement::Done;
}

std::optional<FileError> LockedFile::close()
{
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        return failure(m_filePath, errno);
    return std::nullopt;
}
