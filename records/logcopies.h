// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"
#include "platform/lockedfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Copies of the records log in the player's own data folder: the content that a save replaces when it
// was not what the records window knew, and the content that a rewrite in place puts at risk until it is
// done. A copy of a rewrite that has not finished carries ".unfinished" in its name, so that the next
// start of a game finds it.
namespace LogCopies
{
QString Folder();

// Writes the bytes to a new copy named for the date and time and syncs it; the path of the copy. Only
// the newest copies are kept, and none larger than the log may be.
std::variant<QString, FileError> Keep(const QByteArray &bytes, bool unfinished);

// The rewrite that an unfinished copy guarded is done: the copy is kept as an ordinary one, or removed.
// Gives the path of the copy that stays.
QString Finish(const QString &unfinishedCopy, bool keep);

// The copies of rewrites that did not finish, renamed as ordinary copies: each is to be named to the
// player once.
QStringList TakeUnfinished();
} // namespace LogCopies
