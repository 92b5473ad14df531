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

// Reads the longest prefix of the form: blanks, sign, digits [. digits] [e sign digits].
LeadingNumber readLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    const qsizetype numberStart = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype mantissaStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    bool anyDigit = i > mantissaStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        anyDigit = anyDigit || i > fractionStart;
    }
    if (!anyDigit)
        return {};
    qsizetype end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype exponentStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > exponentStart)
            end = j;
    }

    // Everything in [numberStart, end) is ASCII, so a narrow copy is exact.
    std::string ascii;
    ascii.reserve(std::size_t(end - numberStart));
    for (qsizetype k = numberStart; k < end; ++k)
        ascii.push_back(char(text[k].unicode()));
    const bool negative = ascii.front() == '-';
    const char *first = ascii.data() + (ascii.front() == '+' || negative ? 1 : 0);
    const char *last = ascii.data() + ascii.size();

    double magnitude = 0;
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it does not fit: decide between overflow and underflow
        // by the decimal exponent of the first significant digit.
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
        magnitude = scale > 0 ? HUGE_VAL : 0.0;
    }
    return {negative ? -magnitude : magnitude, end};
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

double ToNumber(QStringView text)
{
    const LeadingNumber number = readLeadingNumber(text);
    qsizetype rest = number.end;
    while (rest < text.size() && isBlank(text[rest]))
        ++rest;
    if (number.end == 0 || rest != text.size())
        throw NotANumber("not a number: " + text.toString().toStdString());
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
