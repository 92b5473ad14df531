#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
// permission bits and, where it may, its owner; follows a symbolic link to the file it names. Where the
// folder may not be written but the file may, the file is overwritten in place instead, without being
// truncated first, so that content which begins with the old content never loses any of it.
std::optional<FileError> ReplaceWholeFile(const QString &path, QByteArrayView bytes);
