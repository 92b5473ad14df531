// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
// Bytes 80 to FF.
// clang-format off
constexpr std::array<char16_t, 128> upperHalf = {
    /* 80 */ 0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    /* 90 */ 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    /* A0 */ 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    /* B0 */ 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    /* C0 */ 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    /* D0 */ 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    /* E0 */ 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    /* F0 */ 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// Every byte to its character: one lookup and no branch, which a mix of Latin and Cyrillic letters would
// mispredict at every other byte.
constexpr std::array<char16_t, 256> decodeTable = [] {
    std::array<char16_t, 256> t {};
    for (int b = 0; b < 0x80; ++b)
        t[std::size_t(b)] = char16_t(b);
    for (int b = 0; b < 0x80; ++b)
        t[std::size_t(0x80 + b)] = upperHalf[std::size_t(b)];
    return t;
}();

// Every UTF-16 unit to its byte; 0 stands for "none" except at index 0.
const std::array<char, 65536> &encodeTable()
{
    static const std::array<char, 65536> table = [] {
        std::array<char, 65536> t {};
        for (int b = 0; b < 0x80; ++b)
            t[std::size_t(b)] = char(b);
        for (int b = 0; b < 0x80; ++b)
            t[upperHalf[std::size_t(b)]] = char(0x80 + b);
        return t;
    }();
    return table;
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u < 0xDC00;
}

bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u < 0xE000;
}
} // namespace

QString Cp1251::Decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = decodeTable[static_cast<unsigned char>(byte)];
    return text;
}

char *Cp1251::EncodeIntoByTable(QStringView text, char *out)
{
    const auto &table = encodeTable();
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        const char16_t u = *in++;
        const char b = table[u];
        if (b != 0 || u == 0) {
            *out++ = b;
        } else {
            *out++ = '?';
            if (isHighSurrogate(u) && in != end && isLowSurrogate(*in))
                ++in;
        }
    }
    return out;
}

char *Cp1251::EncodeInto(QStringView text, char *out)
{
#ifdef __SSE2__
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        // A log is Latin and basic Cyrillic letters (U+0410 to U+044F, bytes C0 to FF) almost throughout:
        // eight of them at a time take a subtraction and no table.
        const __m128i zero = _mm_setzero_si128();
        while (end - in >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            const __m128i latin = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x7F)), zero);
            const __m128i fromA = _mm_sub_epi16(units, _mm_set1_epi16(0x0410));
            const __m128i cyrillic = _mm_cmpeq_epi16(_mm_subs_epu16(fromA, _mm_set1_epi16(0x3F)), zero);
            if (_mm_movemask_epi8(_mm_or_si128(latin, cyrillic)) != 0xFFFF)
                break;
            const __m128i bytes = _mm_sub_epi16(units, _mm_and_si128(cyrillic, _mm_set1_epi16(0x0350)));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(bytes, bytes));
            in += 8;
            out += 8;
        }
        // Any other character sends the next eight, or the rest, through the table. They end on no first
        // half of a surrogate pair, which the table joins with the unit after it when that is a second half.
        qsizetype next = std::min<qsizetype>(8, end - in);
        while (next < end - in && isHighSurrogate(in[next - 1]))
            ++next;
        out = EncodeIntoByTable(QStringView(in, next), out);
        in += next;
    }
    return out;
#else
    return EncodeIntoByTable(text, out);
#endif
}

QByteArray Cp1251::Encode(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(EncodeInto(text, bytes.data()) - bytes.data());
    return bytes;
}

char Cp1251::EncodeChar(char32_t c)
{
    if (c > 0xFFFF || (c >= 0xD800 && c < 0xE000))
        return '?';
    const char b = encodeTable()[c];
    return b != 0 || c == 0 ? b : '?';
}
