// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"

#include <QString>
#include <QStringList>

// What the player is told when the records log cannot be read or written: the file and the reason.
QString LoadFailureMessage(const FileError &error);
// A save that failed; `keptCopy`, when not empty, holds the log's content as it was before.
QString SaveFailureMessage(const FileError &error, const QString &keptCopy = QString());
// A save that replaced a log that another program or player had changed: where the old content is kept.
QString KeptCopyMessage(const QString &keptCopy);
// A note of the append journal that stays in the data folder because it could not be removed.
QString CleanupFailureMessage(const FileError &error);
// Rewrites of the log that a game did not finish, each leaving the log's old content in a copy.
QString UnfinishedRewritesMessage(const QStringList &copies);
