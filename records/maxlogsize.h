// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

#include <QtGlobal>

// The most bytes the records log may hold, the writer's limit. A larger log is refused when it is
// loaded, before anything is read whole or allocated for it: anyone who may write the log could otherwise
// make it a terabyte of holes that every game reads. Saves never make it larger: the writer moves the
// oldest records out to a copy first.
constexpr qint64 MaxLogSize = LogWriter::MaxLogSize;
