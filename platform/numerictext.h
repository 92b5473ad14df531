// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The value of the decimal number that begins the text: optional leading blanks, an optional sign,
// digits with an optional fraction and exponent. 0 when no number begins the text; plus or minus
// infinity beyond the range of a double; whatever follows the number is ignored.
double NumericValue(QStringView text);

// The value of a text that is a number and nothing else (blanks around it allowed); none for any
// other text.
std::optional<double> ToNumber(QStringView text);

// Decimal digits with "-" first when negative; no blank, grouping or decimal point for a whole number.
QString NumberText(std::int16_t value);
QString NumberText(double value);
