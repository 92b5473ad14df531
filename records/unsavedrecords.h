// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The records whose save failed, kept in the player's data folder of both games
// (~/.local/share/tessmir-vorlek/unsaved.log) until a save of either game succeeds and adds them to the
// log before its own. Each record keeps the CR LF that begins it.
//
// The data folder may be another account's (root's game run with that account's HOME): the file is
// taken only when it is a plain file that the running account owns, in a folder that it owns, so that
// no one can have bytes of their choice added to a log that they may not write.
namespace UnsavedRecords
{
QString Path();

// The waiting records; empty when there are none, or none that this account may take.
QByteArray Take();

// Adds `records` to the file, which is written anew under another name and renamed into place: a kill
// leaves the old file or the new one.
std::optional<FileError> Keep(QByteArrayView records);

// The records that Take gave are in the log: they leave the file; any that another game kept meanwhile
// stay.
void Added(QByteArrayView taken);
} // namespace UnsavedRecords
