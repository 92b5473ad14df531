#include "wholefile.h"

#include "systemreason.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
QString notAPlainFile()
{
    return QCoreApplication::translate("WholeFile", "Not a regular file");
}

#ifdef Q_OS_UNIX
// Only a plain file is read or replaced whole: a named pipe keeps an open for reading waiting for a
// writer, a device such as /dev/zero never ends, and a save would put a plain file in the place of
// either (as root even of a device that a link leads to). A missing file is left to the caller.
std::optional<FileError> refuseNotPlain(const QString &path, const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return FileError {path, SystemReason(EISDIR)};
    if (!S_ISREG(status.st_mode))
        return FileError {path, notAPlainFile()};
    return std::nullopt;
}
#endif

// QSaveFile judges writability by access(), which grants root everything; the permission bits decide here.
std::optional<FileError> refuseReadOnly(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt; // a missing file is created
    if (!S_ISDIR(status.st_mode)) { // QSaveFile refuses a folder with its own reason
        if (auto refused = refuseNotPlain(path, status))
            return refused;
    }
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return FileError {path, SystemReason(EACCES)};
#else
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && !info.isWritable())
        return FileError {path, SystemReason(EACCES)};
#endif
    return std::nullopt;
}

#ifdef Q_OS_UNIX
// The renamed file belongs to whoever saved it; a save by root gives it back to its owner. Its bits
// are QSaveFile's guess, which for root adds the owner's read and write bits (root may read and write
// anything), so they are set again from the old file, after the owner: chown may clear some of them.
void restoreOwnerAndMode(const QString &path, const struct stat &before)
{
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() == 0 && ::chown(name.constData(), before.st_uid, before.st_gid) != 0) {
        // The content is saved; an owner that cannot be restored costs nothing more.
    }
    if (::chmod(name.constData(), before.st_mode & 07777) != 0) {
        // Likewise for the permission bits.
    }
}
#endif
std::optional<FileError> writeAll(QFileDevice &file, const QString &path, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A short write reports no error; writing the rest again gives the system's reason.
        const qint64 written = file.write(data, left);
        if (written <= 0)
            return FileError {path, file.errorString()};
        data += written;
        left -= written;
    }
    return std::nullopt;
}

// A writer of the pieces of a content into the file: it keeps the first failure and writes nothing after it.
ContentWriter piecesInto(QFileDevice &file, const QString &path, std::optional<FileError> &failure)
{
    return [&file, &path, &failure](QByteArrayView piece) {
        if (!failure)
            failure = writeAll(file, path, piece);
        return !failure;
    };
}

} // namespace

FileRead ReadWholeFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (auto refused = refuseNotPlain(path, status))
            return {{}, *refused};
    }
#else
    if (QFileInfo(path).isDir())
        return {{}, FileError {path, SystemReason(EISDIR)}};
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, FileError {path, file.errorString()}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, FileError {path, file.errorString()}};
    return {std::move(bytes), std::nullopt};
}

std::optional<FileError> ReplaceWholeFile(const QString &path, QByteArrayView bytes)
{
    return ReplaceWholeFile(path, [bytes](const ContentWriter &write) { write(bytes); });
}

std::optional<FileError> ReplaceWholeFile(const QString &path, const ContentSource &content)
{
    const QString target = QFileInfo(path).isSymLink() ? QFileInfo(path).symLinkTarget() : path;
    if (auto refused = refuseReadOnly(target))
        return FileError {path, refused->reason};
#ifdef Q_OS_UNIX
    struct stat before {
    };
    const bool existed = ::stat(QFile::encodeName(target).constData(), &before) == 0;
#endif

    // Unbuffered, so that every short write shows here: QSaveFile's commit does not notice a buffer that
    // was flushed only in part, and would rename a truncated file over the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileError {path, file.errorString()};
    std::optional<FileError> failure;
    content(piecesInto(file, path, failure));
    if (failure) {
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return FileError {path, file.errorString()};
#ifdef Q_OS_UNIX
    if (existed)
        restoreOwnerAndMode(target, before);
#endif
    return std::nullopt;
}
