// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/appendjournal.h"

#include "platform/systemreason.h"
#include "records/logcopies.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The note: one line "rek-append <device> <inode> <offset> <length>", then the bytes.
const QByteArray Magic = "rek-append";

QString notePath(const FileIdentity &identity)
{
    return LogCopies::Folder() + u"/rek-append-"_s + QString::number(identity.device) + u'-'
        + QString::number(identity.inode) + u".journal"_s;
}

struct Note {
    FileIdentity identity;
    qint64 offset = 0;
    QByteArray bytes;
};

std::optional<Note> readNote(const FileIdentity &identity)
{
    QFile file(notePath(identity));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    const qsizetype end = all.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = all.left(end).split(' ');
    if (fields.size() != 5 || fields[0] != Magic)
        return std::nullopt;
    Note note;
    note.identity = {fields[1].toULongLong(), fields[2].toULongLong()};
    note.offset = fields[3].toLongLong();
    const qint64 length = fields[4].toLongLong();
    note.bytes = all.mid(end + 1);
    // A note cut short was being written when the program died, before the append began.
    if (note.bytes.size() != length)
        return std::nullopt;
    return note;
}
} // namespace

bool AppendJournal::Begin(const LockedFile &file, QByteArrayView bytes)
{
    if (!QDir().mkpath(LogCopies::Folder()))
        return false;
    const FileIdentity identity = file.identity();
    const QByteArray header = Magic + ' ' + QByteArray::number(identity.device) + ' '
        + QByteArray::number(identity.inode) + ' ' + QByteArray::number(file.size()) + ' '
        + QByteArray::number(bytes.size()) + '\n';
    const QByteArray name = QFile::encodeName(notePath(identity));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = true;
    for (QByteArrayView part : {QByteArrayView(header), bytes}) {
        while (written && !part.isEmpty()) {
            const ssize_t n = ::write(fd, part.data(), std::size_t(part.size()));
            if (n > 0)
                part = part.sliced(n);
            else if (n == 0 || errno != EINTR)
                written = false;
        }
    }
    written = written && ::fdatasync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(name.constData());
    return written;
}

void AppendJournal::End(const LockedFile &file)
{
    ::unlink(QFile::encodeName(notePath(file.identity())).constData());
}

bool AppendJournal::Pending(const FileIdentity &identity)
{
    return QFile::exists(notePath(identity));
}

std::optional<FileError> AppendJournal::Recover(LockedFile &file)
{
    if (!Pending(file.identity()))
        return std::nullopt;
    const std::optional<Note> note = readNote(file.identity());
    if (!note || note->identity != file.identity()) {
        End(file);
        return std::nullopt;
    }
    const qint64 size = file.size();
    const qint64 length = note->bytes.size();
    if (size < note->offset || size > note->offset + length) {
        // Cut back meanwhile, or written whole and more after it: nothing is missing.
        End(file);
        return std::nullopt;
    }
    auto written = file.read(note->offset, size - note->offset);
    if (auto *error = std::get_if<FileError>(&written))
        return *error;
    const QByteArray &have = std::get<QByteArray>(written);
    std::optional<FileError> error;
    // Only the note's own bytes may stand there, and only its missing rest is written.
    if (note->bytes.startsWith(have) && have.size() < length)
        error = file.append(QByteArrayView(note->bytes).sliced(have.size()));
    if (!error)
        End(file);
    return error;
}
