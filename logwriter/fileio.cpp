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

// Exactly `length` bytes into `into`, or the errno (EIO when the file ends before).
std::optional<int> readFully(int fd, char *into, std::size_t length, off_t offset)
{
    for (std::size_t done = 0; done < length;) {
        const ssize_t read = ::pread(fd, into + done, length - done, offset + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            return EIO;
        done += std::size_t(read);
    }
    return std::nullopt;
}
} // namespace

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
    if (const auto error = readFully(fd, bytes.data(), length, offset))
        return *error;
    return bytes;
}

std::variant<std::uint64_t, int> DigestOf(int fd, off_t from, off_t length, std::uint64_t digestBefore)
{
    std::uint64_t digest = digestBefore;
    // One buffer for the whole range, small enough to stay in the processor's cache.
    std::string buffer(std::size_t(std::min<off_t>(length, 256 * 1024)), '\0');
    const off_t end = from + length;
    for (off_t offset = from; offset < end;) {
        const std::size_t want = std::size_t(std::min<off_t>(end - offset, off_t(buffer.size())));
        if (const auto error = readFully(fd, buffer.data(), want, offset))
            return *error;
        digest = LogDigest(std::string_view(buffer.data(), want), digest);
        offset += off_t(want);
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

} // namespace LogWriter
