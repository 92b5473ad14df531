#pragma once

#include "fileerror.h"

#include <QString>
#include <QStringView>

#include <optional>

struct LoadedRecords {
    QString text;
    std::optional<FileError> error;
};

// The whole records log, one Windows-1251 byte to one character; nothing is trimmed or translated.
// A missing file is a failure, not an empty log, and is never created here.
LoadedRecords LoadRecords();

// Replaces the whole log by the text followed by one CR LF. The replacement is atomic: on any failure
// the file keeps its old content. A missing folder is never created.
std::optional<FileError> SaveRecords(QStringView text);
