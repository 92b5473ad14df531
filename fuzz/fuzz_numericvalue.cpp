// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// NumericValue and ToNumber on any text: no crash, no undefined behaviour, no exception; and the value of the number
// that begins the text is the one strtod gives for the same characters in the C locale, bit for bit (or the same
// infinity).
//
// The input is read twice, as UTF-8 and as Latin-1, so that the text holds any character.

#include "platform/numerictext.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the number that begins the text, by the grammar NumericValue promises: blanks
// (space, tab), a sign, digits with a fraction, and an exponent that counts only with its digits.
// Written again here, apart from the code under test, so that the two can disagree.
qsizetype numberLength(const QString &text, qsizetype &start)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype exponentStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > exponentStart)
            i = j;
    }
    return i - start;
}

[[noreturn]] void fail(const char *what, const QString &text, double ours, double theirs)
{
    std::fprintf(stderr, "%s\ntext: \"%s\"\nNumericValue: %.17g\nstrtod:       %.17g\n", what,
        text.toUtf8().constData(), ours, theirs);
    std::abort();
}

void check(const QString &text)
{
    const double value = NumericValue(text);
    // The texts of a value must not fail either.
    (void)NumberText(value);

    qsizetype start = 0;
    const qsizetype length = numberLength(text, start);

    // ToNumber takes a text that is the number and blanks, and refuses every other.
    qsizetype rest = start + length;
    while (rest < text.size() && (text[rest] == u' ' || text[rest] == u'\t'))
        ++rest;
    const bool isNumber = length > 0 && rest == text.size();
    if (const std::optional<double> strict = ToNumber(text)) {
        if (!isNumber)
            fail("ToNumber accepted a text that is not a number", text, value, *strict);
        if (std::memcmp(&*strict, &value, sizeof value) != 0)
            fail("ToNumber gives another value than NumericValue", text, value, *strict);
    } else if (isNumber) {
        fail("ToNumber refused a number", text, value, 0);
    }

    if (length == 0) {
        if (value != 0 || std::signbit(value))
            fail("no number begins the text, yet the value is not 0", text, value, 0);
        return;
    }
    // The prefix is ASCII by its grammar; strtod reads it all, since its grammar holds ours.
    const std::string prefix = text.mid(start, length).toStdString();
    char *end = nullptr;
    const double expected = std::strtod(prefix.c_str(), &end);
    if (end != prefix.c_str() + prefix.size())
        fail("strtod reads the number otherwise", text, value, expected);
    const bool same = std::isinf(expected) ? value == expected : std::memcmp(&expected, &value, sizeof value) == 0;
    if (!same)
        fail("NumericValue differs from strtod", text, value, expected);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromUtf8(bytes, qsizetype(size)));
    check(QString::fromLatin1(bytes, qsizetype(size)));
    return 0;
}
