// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

#include <optional>

// How the games write a file of their own (the log is the writer's): every byte, from `offset` on, tried
// again after an interruption, then the data synced to the disk. Gives the system's error number of the
// step that failed; a write that makes no progress gives no reason of its own and counts as a full disk
// (ENOSPC).
std::optional<int> WriteAndSync(int fd, QByteArrayView bytes, qint64 offset);
