// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/numerictext.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct LeadingNumber {
    double value = 0;
    qsizetype end = 0; // index just past the number, 0 when none begins the text
};

// Where the number that begins the text starts and ends: the longest prefix of the form blanks, sign,
// digits [. digits] [e sign digits], the blanks left out. An empty span when no digit stands there.
struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == u'+' || text[i] == u'-') ? i + 1 : i;
}

Span findLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const qsizetype start = i;
    const qsizetype mantissaStart = skipSign(text, i);
    i = skipDigits(text, mantissaStart);
    bool anyDigit = i > mantissaStart;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionStart = i + 1;
        i = skipDigits(text, fractionStart);
        anyDigit = anyDigit || i > fractionStart;
    }
    if (!anyDigit)
        return {};
    // An exponent counts only with digits; "1e" and "1e+" end before the "e".
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype exponentStart = skipSign(text, i + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentStart);
        if (exponentEnd > exponentStart)
            i = exponentEnd;
    }
    return {start, i};
}

// The magnitude of a number too large or too small for a double, which from_chars leaves alone: infinite
// or 0 by the decimal exponent of its first significant digit.
double outOfRange(const char *first, const char *last)
{
    long long digitsBeforePoint = 0;
    long long leadingFractionZeros = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    const char *p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenSignificant && *p == '0') {
            if (seenPoint)
                ++leadingFractionZeros;
        } else {
            seenSignificant = true;
            if (!seenPoint)
                ++digitsBeforePoint;
        }
    }
    long long exponent = 0;
    if (p < last) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p < last && exponent < 1'000'000'000LL; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    const long long scale = (digitsBeforePoint > 0 ? digitsBeforePoint : -leadingFractionZeros) + exponent;
    return scale > 0 ? HUGE_VAL : 0.0;
}

LeadingNumber readLeadingNumber(QStringView text)
{
    const Span span = findLeadingNumber(text);
    if (span.end == 0)
        return {};
    // Everything in the span is ASCII, so a narrow copy is exact.
    std::string ascii;
    ascii.reserve(std::size_t(span.end - span.start));
    for (qsizetype k = span.start; k < span.end; ++k)
        ascii.push_back(char(text[k].unicode()));
    const bool negative = ascii.front() == '-';
    const char *first = ascii.data() + (ascii.front() == '+' || negative ? 1 : 0);
    const char *last = ascii.data() + ascii.size();

    double magnitude = 0;
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        magnitude = outOfRange(first, last);
    return {negative ? -magnitude : magnitude, span.end};
}

bool isWhole(double value)
{
    return std::isfinite(value) && value == std::trunc(value);
}
} // namespace

double NumericValue(QStringView text)
{
    return readLeadingNumber(text).value;
}

std::optional<double> ToNumber(QStringView text)
{
    const LeadingNumber number = readLeadingNumber(text);
    qsizetype rest = number.end;
    while (rest < text.size() && isBlank(text[rest]))
        ++rest;
    if (number.end == 0 || rest != text.size())
        return std::nullopt;
    return number.value;
}

QString NumberText(std::int16_t value)
{
    return QString::number(value);
}

QString NumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0, which is not negative
    // A whole number is written out in full at any size, without exponent or decimal point; any other
    // number with the shortest digits that read back as the same double.
    char buffer[400]; // the longest form: "-" and the 309 digits of the largest double
    const auto format = isWhole(value) ? std::chars_format::fixed : std::chars_format::general;
    const char *const end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}
