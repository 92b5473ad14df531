// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"
#include "logwriter/refused.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>

namespace LogWriter
{
// The bytes of a request. Those of an append are read whole before anything is done, as the journal
// keeps them. Those of a whole write stay in the stream until the spare is written: they are then moved
// into it in the kernel (spliced, where the stream is a pipe), never copied into the writer's memory.
class RequestBody
{
public:
    // `received`: the bytes that came with the header, at most `length` of them.
    RequestBody(std::string received, int stream, std::size_t length);

    std::size_t size() const { return m_length; }
    // All the bytes, once read whole.
    std::string_view bytes() const { return m_received; }

    // Reads the rest into memory; refused when the stream ends before the length or holds more.
    std::optional<Refused> readWhole();
    // Writes the bytes to `fd` from `offset`: those in memory, then the rest of the stream, which must
    // end there. A caller that sends nothing for a few seconds is refused, so that its stalled request
    // does not keep the folder's lock.
    std::optional<Refused> writeTo(int fd, off_t offset);

private:
    std::string m_received;
    int m_stream = -1;
    std::size_t m_length = 0;
    // Read whole, and the stream's end seen after the bytes.
    bool m_ended = false;
};

struct ReceivedRequest {
    RequestHeader header;
    RequestBody body;
};

// The request's header from the stream, and its bytes: all of them for an append, for a whole write
// only those that came with the header.
std::variant<ReceivedRequest, Refused> ReceiveRequest(int stream);
} // namespace LogWriter
