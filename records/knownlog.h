// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lockedfile.h"

#include <QList>

// What a records window knows of the log that it shows: the file as it was when the window loaded it or
// last saved to it. A save compares the file with it to find what others wrote since.
struct KnownLog {
    // Nothing is known: no load has succeeded yet.
    bool isKnown() const { return status.size >= 0; }

    FileStatus status {FileIdentity(), -1, 0};
    // Whether the system's clock had passed the file's change time when it was taken: then any later
    // write of anyone's gives the file another change time, and an unchanged status means an unchanged
    // file. Otherwise only the content's digest tells.
    bool changeTimeSettled = false;
    // A digest of the file's known content, taken piece by piece: the load's bytes, then each append, each
    // digest over the one before and the piece, so that an append costs only its own bytes. `pieceEnds`
    // says where each piece ends, so that the digest can be taken again over the file as it is now.
    quint64 digest = 0;
    QList<qint64> pieceEnds;
    // Whether the window's text leaves out the CR LF at the end of the file: after a save, which adds one
    // CR LF after the window's text; not after a load, which shows every byte.
    bool textLacksLastLineEnd = false;
};
