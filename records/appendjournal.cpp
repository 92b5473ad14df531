// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/appendjournal.h"

#include "platform/systemreason.h"
#include "platform/writeandsync.h"
#include "records/logcopies.h"
#include "records/maxlogsize.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The note: one line "rek-append <device> <inode> <offset> <length> <digest>", then the bytes.
constexpr QByteArrayView Magic = "rek-append";
// The header line is far shorter; a longer note is no note of ours.
constexpr qint64 MaxHeader = 256;

QString notePath(const FileIdentity &log)
{
    return LogCopies::Folder() + u"/rek-append-"_s + QString::number(log.device) + u'-' + QString::number(log.inode)
        + u".journal"_s;
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

struct Note {
    FileIdentity log;
    qint64 offset = 0;
    QByteArray bytes;
};

std::optional<quint64> unsignedField(const QByteArray &field)
{
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    // Digits only: toULongLong takes a sign and blanks as well.
    if (!ok || field.isEmpty() || field.front() < '0' || field.front() > '9')
        return std::nullopt;
    return value;
}

// The note's bytes, when it is a plain file of a sane size: never a link, a pipe or a huge sparse file.
std::optional<QByteArray> readNoteFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {
    };
    std::optional<QByteArray> all;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MaxHeader + MaxLogSize) {
        QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        all = bytes;
    }
    ::close(fd);
    return all;
}

std::optional<Note> parseNote(const QByteArray &all)
{
    const qsizetype end = all.indexOf('\n');
    if (end < 0 || end > MaxHeader)
        return std::nullopt;
    const QList<QByteArray> fields = all.left(end).split(' ');
    if (fields.size() != 6 || fields[0] != Magic)
        return std::nullopt;
    const auto device = unsignedField(fields[1]);
    const auto inode = unsignedField(fields[2]);
    const auto offset = unsignedField(fields[3]);
    const auto length = unsignedField(fields[4]);
    if (!device || !inode || !offset || !length || *offset > quint64(MaxLogSize) || *length > quint64(MaxLogSize))
        return std::nullopt;
    Note note {{*device, *inode}, qint64(*offset), all.mid(end + 1)};
    // A note cut short or garbled was being written when the program died, before the append began.
    if (note.bytes.size() != qint64(*length) || digestOf(note.bytes) != fields[5])
        return std::nullopt;
    return note;
}

// Each note that could not be removed is told once in a program's run.
std::optional<FileError> reportOnce(const QString &path, int error)
{
    static QSet<QString> reported;
    if (reported.contains(path))
        return std::nullopt;
    reported.insert(path);
    return FileError {path, SystemReason(error)};
}
} // namespace

bool AppendJournal::Begin(const FileStatus &log, QByteArrayView bytes)
{
    const QString folder = LogCopies::Folder();
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray header = Magic.toByteArray() + ' ' + QByteArray::number(log.identity.device) + ' '
        + QByteArray::number(log.identity.inode) + ' ' + QByteArray::number(log.size) + ' '
        + QByteArray::number(bytes.size()) + ' ' + digestOf(bytes) + '\n';
    // A new file of its own, renamed over the note's name: whatever stands at that name (a link to
    // another file, say) is replaced, never followed.
    QByteArray part = QFile::encodeName(folder + u"/.rek-append-XXXXXX"_s);
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = !WriteAll(fd, header, 0) && !WriteAndSync(fd, bytes, header.size());
    written = ::close(fd) == 0 && written;
    written = written && ::rename(part.constData(), QFile::encodeName(notePath(log.identity)).constData()) == 0;
    if (!written)
        ::unlink(part.constData());
    return written;
}

std::optional<FileError> AppendJournal::End(const FileIdentity &log)
{
    const QString path = notePath(log);
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return std::nullopt;
    return reportOnce(path, errno);
}

bool AppendJournal::Pending(const FileIdentity &log)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(notePath(log)).constData(), &status) == 0;
}

AppendJournal::Recovery AppendJournal::Recover(LockedFile &file)
{
    const auto status = file.status();
    if (const auto *error = std::get_if<FileError>(&status))
        return {*error, std::nullopt};
    const FileStatus &log = std::get<FileStatus>(status);
    if (!Pending(log.identity))
        return {};
    const auto all = readNoteFile(notePath(log.identity));
    const std::optional<Note> note = all ? parseNote(*all) : std::nullopt;
    const qint64 length = note ? note->bytes.size() : 0;
    // Cut back meanwhile, or written whole and more after it: nothing is missing.
    if (!note || note->log != log.identity || log.size < note->offset || log.size > note->offset + length)
        return {std::nullopt, End(log.identity)};
    auto written = file.read(note->offset, log.size - note->offset);
    if (auto *error = std::get_if<FileError>(&written))
        return {*error, std::nullopt};
    const QByteArray &have = std::get<QByteArray>(written);
    // Only the note's own bytes may stand there, and only its missing rest is written.
    if (note->bytes.startsWith(have) && have.size() < length) {
        if (auto error = file.append(QByteArrayView(note->bytes).sliced(have.size())))
            return {*error, std::nullopt};
    }
    return {std::nullopt, End(log.identity)};
}
