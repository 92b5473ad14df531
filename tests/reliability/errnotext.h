// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cerrno>
#include <cstring>

// The system's own words for the last error, for the messages of a check that could not run.
inline QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
