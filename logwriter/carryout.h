// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

namespace LogWriter
{
class RequestBody;
class ScoreFolder;

// One request, under the folder's lock: a cut append of an earlier run completed first; a retried
// request answered as it was; a request that did not see the log as it is now answered with the log's
// state, nothing written; then the append (in place, or with a trim of the oldest lines when the log
// would pass the limit) or the whole write. The bytes of a whole write are taken from the stream only
// then.
Answer CarryOut(const RequestHeader &request, RequestBody &body, const ScoreFolder &folder);
} // namespace LogWriter
