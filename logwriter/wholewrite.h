// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/filehandle.h"
#include "logwriter/refused.h"

#include <sys/types.h>
#include <variant>

namespace LogWriter
{
class RequestBody;
class ScoreFolder;

// The log's new content: a range of the log as it is (the lines that a trim keeps), then the request's
// bytes.
struct NewContent {
    int keptFrom = -1;
    off_t keptOffset = 0;
    off_t keptLength = 0;
    RequestBody *bytes = nullptr;
};

// The whole log is written anew without ever leaving it torn: the content goes into the spare, rek.next,
// which is synced and then swapped with the log in one step, so that a kill at any moment leaves the
// old log or the new. The spare then holds the old log. It is a file of the folder's and not a new one,
// since a file that the writer made would be the caller's (the writer runs as the player), who could
// then write it by hand; a swap keeps the owner of both.
//
// The spare with the content: the log's new file, once put in place.
std::variant<FileHandle, Refused> FillSpare(const ScoreFolder &folder, const NewContent &content);
// The filled spare synced and swapped with the log (or named the log, where there is none).
std::optional<Refused> PutSpareInPlace(const ScoreFolder &folder, int spare, bool logExists);
} // namespace LogWriter
