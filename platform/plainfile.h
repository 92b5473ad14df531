// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QString>

#include <variant>

// Which file a path names: the same identity is the same file, whatever its name or content.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// What the system tells of an open file.
struct FileStatus {
    FileIdentity identity;
    qint64 size = 0;
    // The last change of the file's content or attributes, in nanoseconds since 1970, set by the system
    // at every write: no program can set it back.
    qint64 changeTime = 0;
};

// A plain file, opened to be read and closed at its end. No lock is taken: whoever reads compares the
// file's status before and after.
//
// A symbolic link on the way is followed only when root or the player owns it: a link that someone else
// put in a folder that both may write would have the player read a file of the link's choosing. Only a
// plain file is opened: a named pipe would keep a read waiting, a device never ends.
class PlainFile
{
public:
    static std::variant<PlainFile, FileError> open(const QString &path);

    PlainFile(PlainFile &&other) noexcept;
    PlainFile &operator=(PlainFile &&other) noexcept;
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;
    ~PlainFile();

    // The plain file that the opened path led to, after any links.
    const QString &filePath() const { return m_filePath; }

    std::variant<FileStatus, FileError> status() const;

    // `count` bytes from `offset`, fewer only at the end of the file.
    std::variant<QByteArray, FileError> read(qint64 offset, qint64 count) const;

private:
    PlainFile(int fd, QString filePath);

    int m_fd = -1;
    QString m_filePath;
};
