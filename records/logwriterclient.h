// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"
#include "platform/fileerror.h"
#include "platform/lockwait.h"

#include <QString>

#include <variant>

// The log's writer, the one program that writes the score folder: rek-writer beside the games.
QString LogWriterPath();

// Hands the writer one request and gives its answer. A writer that gives no answer (killed, or still
// running at the wait's limit) is asked once more with the same request, which it carries out at most
// once (the request's id). A writer that is missing or gives no answer twice is a failure: then nothing
// was written, unless the writer was killed after its write, which it then tells the next request.
std::variant<LogWriter::Answer, FileError> AskLogWriter(const LogWriter::Request &request, const LockWait &wait);
