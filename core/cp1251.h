#pragma once

#include "text.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

// The Windows-1251 code page, as a bijection between the codes 1..255 and
// Unicode, so that any file can be shown and counted byte for byte. Code 0x98,
// which the code page leaves undefined, stands for U+0098. Code 0 is U+0000.
namespace charcount::cp1251 {

// The Unicode character of every code: ASCII below 0x80, А..я from 0xC0 on.
inline constexpr std::array<char16_t, 256> kToUnicode = [] {
    constexpr char16_t k80toBF[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    };
    std::array<char16_t, 256> table{};
    for (std::size_t code = 0; code < 0x80; ++code)
        table[code] = static_cast<char16_t>(code);
    for (std::size_t code = 0x80; code < 0xC0; ++code)
        table[code] = k80toBF[code - 0x80];
    for (std::size_t code = 0xC0; code < 0x100; ++code)
        table[code] = static_cast<char16_t>(0x0410 + (code - 0xC0));
    return table;
}();

char16_t toUnicode(unsigned char code);

// The code of a Unicode character, or nothing when the code page has none.
std::optional<unsigned char> fromUnicode(char32_t ch);

// Decodes a whole text. REQUIRES: `out` has room for text.size() units
// (every code maps to one UTF-16 unit).
void decode(std::string_view text, char16_t* out);

// Encodes UTF-16 text; a character with no code becomes `replacement`. A
// surrogate pair is one character and so one replacement; so is a surrogate
// without its partner.
Text encode(std::u16string_view text, char replacement = '?');

// A UTF-8 string literal as a template argument, so that its conversion
// below can size its result from the content.
template <std::size_t N>
struct Utf8Literal {
    char8_t units[N];

    consteval Utf8Literal(const char8_t (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            units[i] = s[i];
    }
};

namespace detail {

constexpr char codeOf(char32_t ch)
{
    for (std::size_t code = 0; code < kToUnicode.size(); ++code)
        if (kToUnicode[code] == ch)
            return static_cast<char>(code);
    throw std::invalid_argument("no Windows-1251 code for this character");
}

// Writes the codes of the literal's characters, without the final zero, to
// `out` unless it is null, and returns how many there are. Evaluated at
// compile time only, where a throw is a compile error.
template <std::size_t N>
constexpr std::size_t encodeLiteral(const Utf8Literal<N>& s, char* out)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < N; ++count) {
        const unsigned lead = s.units[i];
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length >= N)
            throw std::invalid_argument("not UTF-8");
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            ch = (ch << 6) | (s.units[i + k] & 0x3F);
        if (out)
            out[count] = codeOf(ch);
        i += length;
    }
    return count;
}

} // namespace detail

// The Windows-1251 bytes of a literal written readably in the source, e.g.
// literal<u8"символов">(). A character outside the code page does not compile.
template <Utf8Literal S>
consteval auto literal()
{
    std::array<char, detail::encodeLiteral(S, nullptr)> bytes{};
    detail::encodeLiteral(S, bytes.data());
    return bytes;
}

} // namespace charcount::cp1251
