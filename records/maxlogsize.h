// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The most bytes the records log may hold. A larger log is refused when it is loaded and when it is
// saved, before anything is read whole or allocated for it, and so is a save that would make it larger:
// anyone who may write the log could otherwise make it a terabyte of holes that every game reads. The
// copies of the log in the data folder are never larger either.
constexpr qint64 MaxLogSize = qint64(64) * 1024 * 1024;
