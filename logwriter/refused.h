// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

namespace LogWriter
{
// Why a step could not be carried out, as the answer tells it: the reason and the system's errno.
struct Refused {
    Refusal reason = Refusal::Io;
    int error = 0;
};
} // namespace LogWriter
