// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A file that could not be read or written, with the reason the system gave.
struct FileError {
    QString path;
    QString reason;
};
