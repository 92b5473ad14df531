// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Every byte value once, 00 to FF in order: the log that no load or save may change by a byte.
QByteArray AllByteValues();

// The same bytes as the records window holds them: decoded from Windows-1251, one character a byte.
QString AllByteValuesText();
