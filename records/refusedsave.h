// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"
#include "platform/fileerror.h"

// A save that the writer refused, as the player reads it: the log as the writer names it (the real
// score folder, not a link beside the programs), why, and what may help.
FileError RefusedSave(const LogWriter::Answer &answer);

// Why a log over the size limit (grown past it by hand) is neither shown nor written.
QString TooLargeLogReason();
