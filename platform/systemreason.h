// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The reason for an error number as the player reads it in a message: in Russian whatever the locale
// for the reasons that a records file meets (a missing file or folder, permissions, a read-only or full
// disk, a quota, a file too large, an input/output error, too many links, a name too long, a file held
// by another program); any other reason in the system's own words.
QString SystemReason(int error);

// The reason for a path that is neither a plain file nor missing: a named pipe, a device, a socket.
QString NotPlainFileReason();
