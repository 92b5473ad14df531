// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/runwriter.h"

int main()
{
    return LogWriter::RunWriter();
}
