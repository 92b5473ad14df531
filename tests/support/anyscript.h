// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// Texts in any script and the Windows-1251 bytes that stand for them in the records log: every
// character that the code page holds as its byte, every other one as a single "?" (a surrogate pair
// as one, a lone half of one as one), also the characters that a text box keeps line ends apart with.
// Adds the columns "text" (QString) and "bytes" (QByteArray) and a row for each to the test's table.
void AddTextInAnyScriptRows();
