// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/fileio.h"

#include "logwriter/logdigest.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace LogWriter
{
namespace
{
constexpr std::size_t Chunk = std::size_t(1) << 20;
}

std::optional<int> WriteAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        bytes.remove_prefix(std::size_t(written));
        offset += written;
    }
    return std::nullopt;
}

std::optional<int> CopyRange(int from, off_t fromOffset, off_t length, int to, off_t toOffset)
{
    bool inKernel = true;
    while (length > 0) {
        if (inKernel) {
            loff_t in = fromOffset;
            loff_t out = toOffset;
            const ssize_t copied = ::copy_file_range(from, &in, to, &out, std::size_t(length), 0);
            if (copied > 0) {
                fromOffset += copied;
                toOffset += copied;
                length -= copied;
                continue;
            }
            if (copied < 0 && errno == EINTR)
                continue;
            // Another file system, a kernel without it, or a file that it cannot serve: read and write.
            inKernel = false;
            continue;
        }
        const auto bytes = ReadAt(from, fromOffset, std::size_t(std::min<off_t>(length, off_t(Chunk))));
        if (const int *error = std::get_if<int>(&bytes))
            return *error;
        const std::string &read = std::get<std::string>(bytes);
        if (const auto error = WriteAt(to, read, toOffset))
            return error;
        fromOffset += off_t(read.size());
        toOffset += off_t(read.size());
        length -= off_t(read.size());
    }
    return std::nullopt;
}

std::variant<std::string, int> ReadAt(int fd, off_t offset, std::size_t length)
{
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t read = ::pread(fd, bytes.data() + done, length - done, offset + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            return EIO;
        done += std::size_t(read);
    }
    return bytes;
}

std::variant<std::uint64_t, int> DigestOf(int fd, off_t length)
{
    std::uint64_t digest = EmptyDigest;
    for (off_t offset = 0; offset < length;) {
        const auto bytes = ReadAt(fd, offset, std::size_t(std::min<off_t>(length - offset, off_t(Chunk))));
        if (const int *error = std::get_if<int>(&bytes))
            return *error;
        digest = LogDigest(std::get<std::string>(bytes), digest);
        offset += off_t(std::get<std::string>(bytes).size());
    }
    return digest;
}

std::optional<int> WriteStream(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes.remove_prefix(std::size_t(written));
    }
    return std::nullopt;
}

std::variant<std::string, int> ReadStream(int fd, std::size_t limit)
{
    std::string bytes;
    // Only the pages that the input fills are taken: the room is reserved, not touched.
    bytes.reserve(limit + 1);
    char chunk[64 * 1024];
    while (bytes.size() <= limit) {
        const ssize_t read = ::read(fd, chunk, std::min(sizeof chunk, limit + 1 - bytes.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            break;
        bytes.append(chunk, std::size_t(read));
    }
    return bytes;
}
} // namespace LogWriter
