#include "cp1251.h"

namespace charcount::cp1251 {

namespace {
// Codes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order, 0x00..0x7F ASCII.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
} // namespace

char16_t toUnicode(unsigned char code)
{
    if (code < 0x80)
        return code;
    if (code >= 0xC0)
        return static_cast<char16_t>(0x0410 + (code - 0xC0));
    return kHigh[code - 0x80];
}

std::optional<unsigned char> fromUnicode(char32_t ch)
{
    for (unsigned c = 0; c < 256; ++c)
        if (toUnicode(static_cast<unsigned char>(c)) == ch)
            return static_cast<unsigned char>(c);
    return std::nullopt;
}

void decode(std::string_view text, char16_t* out)
{
    for (char c : text)
        *out++ = toUnicode(static_cast<unsigned char>(c));
}

Text encode(std::u16string_view text, char replacement)
{
    Text out;
    for (char16_t u : text) {
        const auto code = fromUnicode(u);
        out.push_back(code ? static_cast<char>(*code) : replacement);
    }
    return out;
}

} // namespace charcount::cp1251
