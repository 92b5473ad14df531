// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

#include <optional>

// The one way our files are written: every byte, from `offset` on, tried again after an interruption,
// then the data synced to the disk. Gives the system's error number of the step that failed; a write
// that makes no progress gives no reason of its own and counts as a full disk (ENOSPC).
std::optional<int> WriteAndSync(int fd, QByteArrayView bytes, qint64 offset);

// The writing step alone, for a caller that syncs later or not at all.
std::optional<int> WriteAll(int fd, QByteArrayView bytes, qint64 offset);
std::optional<int> SyncData(int fd);
