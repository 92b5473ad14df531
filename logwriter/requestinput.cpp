// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/requestinput.h"

#include "logwriter/fileio.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace LogWriter
{
namespace
{
// Room for the request's header lines.
constexpr std::size_t HeaderRoom = 4096;
// How long the stream may send nothing while its bytes are awaited.
constexpr int StallMs = 5000;
constexpr std::size_t Chunk = 256 * 1024;

Refused badRequest(int error = 0)
{
    return Refused {Refusal::BadRequest, error};
}

// Waits until the stream has something to read or has ended; false once it has sent nothing for too
// long.
bool awaitStream(int stream)
{
    pollfd ready {stream, POLLIN, 0};
    for (;;) {
        const int found = ::poll(&ready, 1, StallMs);
        if (found > 0)
            return true;
        if (found == 0 || errno != EINTR)
            return false;
    }
}

// At most `length` bytes from the stream appended to `bytes`, as they come; the errno of a failure.
// Gives how many were read: 0 at the stream's end.
std::variant<std::size_t, int> readSome(int stream, std::string &bytes, std::size_t length)
{
    const std::size_t had = bytes.size();
    bytes.resize(had + length);
    for (;;) {
        if (!awaitStream(stream)) {
            bytes.resize(had);
            return ETIMEDOUT;
        }
        const ssize_t read = ::read(stream, bytes.data() + had, length);
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        bytes.resize(had + std::size_t(std::max<ssize_t>(read, 0)));
        if (read < 0)
            return errno;
        return std::size_t(read);
    }
}

// Whether the stream ends here, as a request must after its bytes.
std::optional<Refused> expectEnd(int stream)
{
    std::string after;
    const auto read = readSome(stream, after, 1);
    if (const int *error = std::get_if<int>(&read))
        return badRequest(*error);
    if (std::get<std::size_t>(read) != 0)
        return badRequest();
    return std::nullopt;
}
} // namespace

RequestBody::RequestBody(std::string received, int stream, std::size_t length)
    : m_received(std::move(received)), m_stream(stream), m_length(length)
{
}

std::optional<Refused> RequestBody::readWhole()
{
    m_received.reserve(m_length);
    while (m_received.size() < m_length) {
        const auto read = readSome(m_stream, m_received, std::min(Chunk, m_length - m_received.size()));
        if (const int *error = std::get_if<int>(&read))
            return badRequest(*error);
        if (std::get<std::size_t>(read) == 0)
            return badRequest();
    }
    if (auto refused = expectEnd(m_stream))
        return refused;
    m_ended = true;
    return std::nullopt;
}

std::optional<Refused> RequestBody::writeTo(int fd, off_t offset)
{
    if (auto error = WriteAt(fd, m_received, offset))
        return Refused {Refusal::Io, *error};
    if (m_ended)
        return std::nullopt;
    offset += off_t(m_received.size());
    std::size_t left = m_length - m_received.size();
    bool inKernel = true;
    std::string chunk;
    while (left > 0) {
        if (!awaitStream(m_stream))
            return badRequest(ETIMEDOUT);
        if (inKernel) {
            loff_t at = offset;
            const ssize_t moved = ::splice(m_stream, nullptr, fd, &at, left, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
            if (moved > 0) {
                offset += moved;
                left -= std::size_t(moved);
                continue;
            }
            if (moved == 0)
                return badRequest();
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // A stream that is not a pipe (a file handed in by a test or by hand): read and write. A
            // failed write shows again there, with its own errno.
            inKernel = false;
        }
        chunk.clear();
        const auto read = readSome(m_stream, chunk, std::min(Chunk, left));
        if (const int *error = std::get_if<int>(&read))
            return badRequest(*error);
        if (std::get<std::size_t>(read) == 0)
            return badRequest();
        if (auto error = WriteAt(fd, chunk, offset))
            return Refused {Refusal::Io, *error};
        offset += off_t(chunk.size());
        left -= chunk.size();
    }
    return expectEnd(m_stream);
}

std::variant<ReceivedRequest, Refused> ReceiveRequest(int stream)
{
    // The header's four lines, and whatever of the bytes came with them.
    std::string received;
    std::optional<RequestHeader> header;
    while (!header) {
        if (received.size() > HeaderRoom)
            return badRequest();
        const auto read = readSome(stream, received, HeaderRoom + 1 - received.size());
        if (const int *error = std::get_if<int>(&read))
            return badRequest(*error);
        const bool ended = std::get<std::size_t>(read) == 0;
        if (std::count(received.begin(), received.end(), '\n') >= 4 || ended) {
            header = ParseRequestHeader(received);
            if (!header)
                return badRequest();
        }
    }
    if (header->length > std::uint64_t(MaxLogSize))
        return Refused {Refusal::TooLarge, EFBIG};
    // More came with the header than it announces: refused before the lock is taken.
    if (received.size() - header->size > header->length)
        return badRequest();
    ReceivedRequest request {*header, RequestBody(received.substr(header->size), stream, std::size_t(header->length))};
    if (header->operation == Operation::Append) {
        if (auto refused = request.body.readWhole())
            return *refused;
    }
    return request;
}
} // namespace LogWriter
