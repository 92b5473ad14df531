// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

// A digest of the log's bytes that tells whether a file still holds what a records window knew: 64
// bits, taken at about the speed of memory, so that comparing a whole log costs a save milliseconds.
// Not a cryptographic hash, nor need it be: whoever could forge a collision may write the log anyway.
// `seed` chains pieces: the digest of one piece seeds the next.
quint64 LogDigest(QByteArrayView bytes, quint64 seed);
