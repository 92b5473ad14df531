// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

namespace LogWriter
{
// The whole program: the request on the standard input, the answer on the standard output. Nothing of
// the caller's is trusted: the environment is cleared, and the score folder is the one beside the
// program. The exit status is 0 whenever an answer was given.
int RunWriter();
} // namespace LogWriter
