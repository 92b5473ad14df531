// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file, or "<unreadable>" when it cannot be read, so that a missing file never compares
// equal to an empty one.
QByteArray ContentOf(const QString &path);
