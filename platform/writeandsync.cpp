// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/writeandsync.h"

#include <cerrno>
#include <unistd.h>

// Each write names its own position, so the descriptor's file offset is not moved. Empty input
// succeeds without a system call.
std::optional<int> WriteAll(int fd, QByteArrayView bytes, qint64 offset)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), std::size_t(bytes.size()), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        // A short write goes on with the rest: 4 of 10 bytes written at offset 100 leave 6 for
        // offset 104.
        bytes = bytes.sliced(written);
        offset += written;
    }
    return std::nullopt;
}

std::optional<int> SyncData(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return std::nullopt;
}

std::optional<int> WriteAndSync(int fd, QByteArrayView bytes, qint64 offset)
{
    // A failed write skips the sync; bytes already written stay in the file.
    if (auto error = WriteAll(fd, bytes, offset))
        return error;
    return SyncData(fd);
}
