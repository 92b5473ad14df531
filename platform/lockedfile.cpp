// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/lockedfile.h"

#include "platform/systemreason.h"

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

std::optional<FileError> writeAllAt(int fd, const QString &path, QByteArrayView bytes, qint64 offset)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, std::size_t(left), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure(path, errno);
        // A short write gives no reason; the next one gives the system's (a full disk, a size limit).
        if (written == 0)
            return failure(path, ENOSPC);
        data += written;
        left -= written;
        offset += written;
    }
    return std::nullopt;
}

std::optional<FileError> sync(int fd, const QString &path)
{
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return failure(path, errno);
    }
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

// Opens the plain file that `path` names, following only the links that root or the player own. The
// file and each link are pinned before they are checked, so that what is checked is what is opened.
std::variant<Opened, FileError> openPlainFile(const QString &path, LockedFile::Access access)
{
    const bool writing = access == LockedFile::Access::Write;
    const int flags = (writing ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    QString current = path;
    bool viaLink = false;
    for (int step = 0; step <= MaxLinks; ++step) {
        const QByteArray name = encoded(current);
        const int pin = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (pin < 0) {
            const int error = errno;
            if (error != ENOENT || !writing)
                return lookupFailure(current, error);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0)
                return Opened {fd, current, viaLink, true};
            if (errno == EEXIST)
                continue; // made by another program meanwhile: open that one
            // The folder refused the new file, or is missing itself.
            const int refusal = errno;
            const QString folder = folderOf(current);
            struct stat status {
            };
            if (::stat(encoded(folder).constData(), &status) != 0)
                return failure(folder, errno);
            return failure(folder, refusal);
        }
        struct stat pinned {
        };
        const int statResult = ::fstat(pin, &pinned);
        if (statResult != 0) {
            const int error = errno;
            ::close(pin);
            return failure(current, error);
        }
        if (S_ISLNK(pinned.st_mode)) {
            if (pinned.st_uid != 0 && pinned.st_uid != ::geteuid()) {
                ::close(pin);
                return FileError {current, untrustedLink()};
            }
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(pin, "", target, sizeof target);
            const int error = errno;
            ::close(pin);
            if (length < 0)
                return failure(current, error);
            // A target as long as the buffer may have been cut short.
            if (length == ssize_t(sizeof target))
                return failure(current, ENAMETOOLONG);
            const QString to = QFile::decodeName(QByteArray(target, length));
            current = QFileInfo(to).isAbsolute() ? to : folderOf(current) + u'/' + to;
            viaLink = true;
            continue;
        }
        ::close(pin);
        if (S_ISDIR(pinned.st_mode))
            return failure(current, EISDIR);
        if (!S_ISREG(pinned.st_mode))
            return FileError {current, NotPlainFileReason()};
        // The permission bits decide, also for root, who may write anything.
        if (writing && (pinned.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return failure(current, EACCES);
        const int fd = ::open(name.constData(), flags);
        if (fd < 0)
            return failure(current, errno);
        struct stat opened {
        };
        if (::fstat(fd, &opened) == 0 && opened.st_dev == pinned.st_dev && opened.st_ino == pinned.st_ino) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return Opened {fd, current, viaLink, false};
        }
        ::close(fd); // replaced between the check and the open: look again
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

FileIdentity LockedFile::identity() const
{
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

qint64 LockedFile::size() const
{
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        return 0;
    return qint64(status.st_size);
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
    const qint64 oldSize = size();
    std::optional<FileError> error = writeAllAt(m_fd, m_filePath, bytes, oldSize);
    if (!error)
        error = sync(m_fd, m_filePath);
    if (error && ::ftruncate(m_fd, off_t(oldSize)) == 0)
        ::fdatasync(m_fd);
    return error;
}

std::optional<FileError> LockedFile::overwrite(QByteArrayView bytes)
{
    // The new content first, then the cut: the file is never shorter than both contents meanwhile.
    if (auto error = writeAllAt(m_fd, m_filePath, bytes, 0))
        return error;
    if (::ftruncate(m_fd, off_t(bytes.size())) != 0)
        return failure(m_filePath, errno);
    return sync(m_fd, m_filePath);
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

std::optional<FileError> LockedFile::replace(QByteArrayView bytes, bool &refused)
{
    refused = false;
    struct stat before {
    };
    if (::fstat(m_fd, &before) != 0)
        return failure(m_filePath, errno);
    const QString folder = folderOf(m_filePath);
    removeLeftNewFiles(folder, QFileInfo(m_filePath).fileName());
    QByteArray name = encoded(folder + u"/."_s + QFileInfo(m_filePath).fileName() + u".XXXXXX"_s);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            refused = true;
            return std::nullopt;
        }
        return failure(folder, errno);
    }
    // Locked before it has its name, so that no other program can take it before this save ends.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto fail = [&](std::optional<FileError> error) {
        ::close(fd);
        ::unlink(name.constData());
        return error;
    };
    if (auto error = writeAllAt(fd, m_filePath, bytes, 0))
        return fail(error);
    // The owner and group first: a change of owner may clear the set-id bits that the mode then sets.
    if (::fchown(fd, ::geteuid() == 0 ? before.st_uid : uid_t(-1), before.st_gid) != 0
        || ::fchmod(fd, before.st_mode & 07777) != 0)
        return fail(failure(m_filePath, errno));
    if (auto error = sync(fd, m_filePath))
        return fail(error);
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
    return std::nullopt;
}

std::optional<FileError> LockedFile::close()
{
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        return failure(m_filePath, errno);
    return std::nullopt;
}
