// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/recordsfile.h"

#include <QString>

#include <optional>

// The whole log replaced by the text followed by one CR LF, whatever the file holds: the save of a
// records window that was loaded from the file (when it can be read) and whose player then set the text.
inline std::optional<FileError> SaveWholeText(const QString &text)
{
    LoadedRecords loaded = LoadRecords();
    KnownLog known = loaded.error ? KnownLog() : loaded.known;
    RecordsText records;
    records.edited = [text] {
        return EditedText {text, text.size()};
    };
    return SaveRecords(known, records).error;
}
