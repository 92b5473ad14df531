// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logcopies.h"

#include "platform/systemreason.h"
#include "platform/writeandsync.h"
#include "records/maxlogsize.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
const QString UnfinishedSuffix = u".unfinished.log"_s;
const QString CopySuffix = u".log"_s;
const QString PartSuffix = u".part"_s;

// When a copy was made, from its name (rek-2026-12-23-194512-2.log and the like, whatever the ending):
// its date and time, and its number within the second, 1 for the first.
std::pair<QString, int> madeAt(const QString &name)
{
    const QStringList parts = name.section(u'.', 0, 0).split(u'-');
    return {parts.mid(0, 5).join(u'-'), parts.size() > 5 ? parts[5].toInt() : 1};
}

// rek-2026-12-23-194512.log, with -2, -3 ... after the copies of the same second, so that the names
// tell the order in which the copies were made; an unfinished copy keeps clear of the name it will have
// once finished.
QString freeName(const QString &folder, const QString &suffix)
{
    const QString stem = u"rek-"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s);
    int last = 0;
    for (const QString &name : QDir(folder).entryList({stem + u"*"_s}, QDir::Files | QDir::System | QDir::Hidden)) {
        if (const auto [second, number] = madeAt(name); second == stem)
            last = std::max(last, number);
    }
    const QString name = folder + u'/' + stem;
    return (last == 0 ? name : name + u'-' + QString::number(last + 1)) + suffix;
}

// The copies that the folder keeps, newest first, beyond which the oldest are removed: a log changed
// at every save would otherwise fill the player's home.
constexpr int KeptCopies = 20;

void removeOldCopies(const QString &folder)
{
    QStringList copies;
    for (const QString &name : QDir(folder).entryList({u"rek-*"_s + CopySuffix}, QDir::Files)) {
        if (!name.endsWith(UnfinishedSuffix))
            copies.append(name);
    }
    std::sort(copies.begin(), copies.end(), [](const QString &a, const QString &b) { return madeAt(a) > madeAt(b); });
    for (qsizetype n = KeptCopies; n < copies.size(); ++n)
        QFile::remove(folder + u'/' + copies[n]);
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
    if (bytes.size() > MaxLogSize)
        return FileError {folder, SystemReason(EFBIG)};
    if (!QDir().mkpath(folder))
        return FileError {folder, SystemReason(errno ? errno : EACCES)};
    const QString path = freeName(folder, unfinished ? UnfinishedSuffix : CopySuffix);
    // Written under a name of its own and given its name once whole: a copy cut short by a kill is never
    // taken for the log as it was. O_EXCL: a name that someone put there (a link) is never followed.
    const QByteArray part = QFile::encodeName(path + PartSuffix);
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return FileError {folder, SystemReason(errno)};
    std::optional<int> error = WriteAndSync(fd, bytes, 0);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(part.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(part.constData());
        return FileError {path, SystemReason(*error)};
    }
    if (!unfinished)
        removeOldCopies(folder);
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
