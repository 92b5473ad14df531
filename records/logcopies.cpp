// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logcopies.h"

#include "platform/systemreason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
const QString UnfinishedSuffix = u".unfinished.log"_s;
const QString CopySuffix = u".log"_s;
const QString PartSuffix = u".part"_s;

// rek-2026-12-23-194512.log, with -2, -3 ... when a copy of the same second exists; an unfinished copy
// keeps clear of the name it will have once finished.
QString freeName(const QString &folder, const QString &suffix)
{
    const QString stem = folder + u"/rek-"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s);
    QString name = stem;
    for (int n = 2; QFile::exists(name + suffix) || QFile::exists(name + CopySuffix); ++n)
        name = stem + u'-' + QString::number(n);
    return name + suffix;
}

QString withoutUnfinished(const QString &path)
{
    return path.left(path.size() - UnfinishedSuffix.size()) + CopySuffix;
}
} // namespace

QString LogCopies::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

std::variant<QString, FileError> LogCopies::Keep(const QByteArray &bytes, bool unfinished)
{
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        return FileError {folder, SystemReason(errno ? errno : EACCES)};
    const QString path = freeName(folder, unfinished ? UnfinishedSuffix : CopySuffix);
    // Written under a name of its own and given its name once whole: a copy cut short by a kill is never
    // taken for the log as it was.
    const QByteArray part = QFile::encodeName(path + PartSuffix);
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return FileError {folder, SystemReason(errno)};
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
        } else if (written == 0 || errno != EINTR) {
            error = written == 0 ? ENOSPC : errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(part.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(part.constData());
        return FileError {path, SystemReason(error)};
    }
    return path;
}

QString LogCopies::Finish(const QString &unfinishedCopy, bool keep)
{
    if (!keep) {
        QFile::remove(unfinishedCopy);
        return QString();
    }
    const QString kept = withoutUnfinished(unfinishedCopy);
    return QFile::rename(unfinishedCopy, kept) ? kept : unfinishedCopy;
}

QStringList LogCopies::TakeUnfinished()
{
    QStringList copies;
    const QDir folder(Folder());
    if (!folder.exists())
        return copies;
    for (const QString &name : folder.entryList({u"rek-*"_s + UnfinishedSuffix}, QDir::Files, QDir::Name))
        copies.append(Finish(folder.filePath(name), true));
    // Copies that a kill cut short, before the log was touched.
    for (const QString &name : folder.entryList({u"rek-*"_s + PartSuffix}, QDir::Files))
        QFile::remove(folder.filePath(name));
    return copies;
}
