#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

struct FileRead {
    QByteArray bytes;
    std::optional<FileError> error;
};

// The whole content of an existing file; never creates it.
FileRead ReadWholeFile(const QString &path);

// Replaces the whole content of a file by writing a new file beside it and renaming it over the old one,
// so that a failure at any moment leaves either the old content or the new one. Creates a missing file
// but never a missing folder; refuses a file without write permission, also for root; keeps the file's
// permission bits and, where it may, its owner; follows a symbolic link to the file it names. A folder in
// which no new file may be made refuses the replacement, also when the file itself could be written:
// writing it in place could not keep it whole through a crash or a full disk.
std::optional<FileError> ReplaceWholeFile(const QString &path, QByteArrayView bytes);

// Writes the next piece of a new content; false once a write has failed, and every later call then writes
// nothing and gives false at once.
using ContentWriter = std::function<bool(QByteArrayView piece)>;

// Gives a new content, piece by piece in order, to the writer it is called with.
using ContentSource = std::function<void(const ContentWriter &write)>;

// The same with the new content written as `content` gives it: it is called once, so that a large content
// needs no buffer of its own. Whatever fails, at any piece, leaves the file as the replacement above does.
std::optional<FileError> ReplaceWholeFile(const QString &path, const ContentSource &content);
