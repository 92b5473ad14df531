// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/writeandsync.h"

#include <cerrno>
#include <unistd.h>

namespace
{
std::optional<int> writeAll(int fd, QByteArrayView bytes, qint64 offset)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), std::size_t(bytes.size()), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        bytes = bytes.sliced(written);
        offset += written;
    }
    return std::nullopt;
}

std::optional<int> syncData(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return std::nullopt;
}
} // namespace

std::optional<int> WriteAndSync(int fd, QByteArrayView bytes, qint64 offset)
{
    if (auto error = writeAll(fd, bytes, offset))
        return error;
    return syncData(fd);
}
