// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lockedfile.h"

#include <QByteArray>

// What a records window knows of the log that it shows: the file it was loaded from or last saved to,
// as it was then. A save compares the file with it to find what other programs wrote since, without
// reading the whole file.
struct KnownLog {
    // The known bytes at the end of the file: what another program's save would have to change, for a
    // file of the same identity and size, to go unnoticed.
    static constexpr qsizetype TailSize = 4096;

    FileIdentity identity;
    // -1 while nothing is known.
    qint64 size = -1;
    // The file's last bytes, up to TailSize, ending at size.
    QByteArray tail;
    // The window's text begins with the file's first textLength bytes: all of them after a load, all but
    // the CR LF that a save adds after a save.
    qint64 textLength = 0;
};
