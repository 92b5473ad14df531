// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/bytevalues.h"

#include "platform/cp1251.h"

QByteArray AllByteValues()
{
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

QString AllByteValuesText()
{
    return Cp1251::Decode(AllByteValues());
}
