// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fileerror.h"
#include "records/recordsfile.h"

#include <QString>

// What the player is told when the records log cannot be read or written: the file and the reason.
QString LoadFailureMessage(const FileError &error);
// A save that failed: the file, the reason, and where the records wait (or that they could not be kept).
QString SaveFailureMessage(const SavedRecords &saved);
// What a save that succeeded has to tell: records of earlier saves added, a copy that the writer made.
// Empty when there is nothing to tell.
QString SaveNotice(const SavedRecords &saved);
