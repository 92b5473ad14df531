#pragma once

#include "fileerror.h"

#include <QString>
#include <QStringView>

#include <functional>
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

// A text handed over in pieces: it gives every piece, in order, to the function it is called with. No
// piece ends between the two halves of a surrogate pair.
using TextInPieces = std::function<void(const std::function<void(QStringView piece)> &piece)>;

// The same for a text in pieces, which are encoded and written as they come, so that the save of a large
// log holds neither a second copy of its text nor all of its bytes.
std::optional<FileError> SaveRecords(const TextInPieces &text);
