// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/refused.h"

#include <string>
#include <sys/types.h>
#include <variant>

namespace LogWriter
{
class ScoreFolder;

// The copies that the writer keeps in the score folder, rek-YYYYMMDD-HHMMSS-N.log, readable by every
// player: a log that a whole write replaced, the oldest lines that a save moved out of the log.
namespace ScoreCopies
{
inline constexpr int KeptCopies = 20;
inline constexpr off_t KeptBytes = 10 * MaxLogSize;

// A new copy of `length` bytes of `fromFd` from `offset`, synced; its name. The oldest copies are
// removed first, so that the newest KeptCopies, this one among them, are left within KeptBytes in all
// (this one whatever its size).
std::variant<std::string, Refused> Make(const ScoreFolder &folder, int fromFd, off_t offset, off_t length);
} // namespace ScoreCopies
} // namespace LogWriter
