// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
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

// How long an open waits for the lock that another program holds, and what runs meanwhile (a caller
// with windows repaints them); an open that waits longer fails.
struct LockWait {
    std::chrono::milliseconds limit {1500};
    std::function<void()> whileWaiting;
};

// A plain file, opened and locked for one operation and closed at its end: shared to read, exclusive to
// write, so that no reader sees a write half done and no two writes interleave. The lock is advisory
// (flock), between the programs that take it.
//
// A symbolic link on the way is followed only when root or the player owns it: a link that someone else
// put in a folder that both may write would turn the player's writes into writes to a file of the link's
// choosing. Only a plain file is opened: a named pipe would keep a read waiting, a device never ends.
// A file without any write permission bit is refused for writing, also to root.
class LockedFile
{
public:
    enum class Access { Read, Write };

    // Opens an existing file; for Write, creates it when it is missing (never its folder).
    static std::variant<LockedFile, FileError> open(const QString &path, Access access, const LockWait &wait);

    LockedFile(LockedFile &&other) noexcept;
    LockedFile &operator=(LockedFile &&other) noexcept;
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    // Closes the file and so releases the lock, reporting nothing: close() reports.
    ~LockedFile();

    // The plain file that the opened path led to, after any links.
    const QString &filePath() const { return m_filePath; }
    bool created() const { return m_created; }

    std::variant<FileStatus, FileError> status() const;

    // `count` bytes from `offset`, fewer only at the end of the file.
    std::variant<QByteArray, FileError> read(qint64 offset, qint64 count) const;

    // Writes the bytes at the end and syncs them to the disk. When any step fails, the file is cut back to
    // its old length and the failure reported.
    std::optional<FileError> append(QByteArrayView bytes);

    // Writes the bytes over the whole content, in the same file, and syncs them. Not atomic: a failure
    // midway leaves a mix, which the caller must be able to undo.
    std::optional<FileError> overwrite(QByteArrayView bytes);

    // Whether the whole content can be replaced by a new file renamed over this one, leaving the same
    // owner, group and mode, with no other name of the file left behind: a plain file with one link, not
    // reached through a symbolic link, that the player owns (or root saves), in a folder where the player
    // may create and rename files.
    bool mayReplace() const;

    // Replaces the whole content by writing a new file beside this one, syncing it and renaming it over
    // this one: a failure at any moment leaves the old content or the new. Afterwards this object stands
    // for the new file, still locked. A folder that refuses the new file is no error: the caller may
    // write in place instead.
    enum class Replacement { Done, RefusedByFolder };
    std::variant<Replacement, FileError> replace(QByteArrayView bytes);

    // Closes the file, releasing the lock; a failure to close is reported.
    std::optional<FileError> close();

private:
    LockedFile(int fd, QString filePath, bool viaLink, bool created);

    int m_fd = -1;
    QString m_filePath;
    bool m_viaLink = false;
    bool m_created = false;
};
