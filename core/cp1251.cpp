#include "cp1251.h"

#include <algorithm>

namespace charcount::cp1251 {

namespace {

// The code of every Unicode character up to the highest one the code page
// holds, 0 where it has none (only U+0000 really has code 0): one lookup per
// character keeps encoding a large text linear and cheap.
constexpr std::size_t kFromUnicodeSize = *std::max_element(kToUnicode.begin(), kToUnicode.end()) + 1;

constexpr std::array<unsigned char, kFromUnicodeSize> kFromUnicode = [] {
    std::array<unsigned char, kFromUnicodeSize> table{};
    for (std::size_t code = 0; code < kToUnicode.size(); ++code)
        table[kToUnicode[code]] = static_cast<unsigned char>(code);
    return table;
}();

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

char16_t toUnicode(unsigned char code)
{
    return kToUnicode[code];
}

std::optional<unsigned char> fromUnicode(char32_t ch)
{
    if (ch >= kFromUnicodeSize || (kFromUnicode[ch] == 0 && ch != 0))
        return std::nullopt;
    return kFromUnicode[ch];
}

void decode(std::string_view text, char16_t* out)
{
    for (const char c : text)
        *out++ = kToUnicode[static_cast<unsigned char>(c)];
}

Text encode(std::u16string_view text, char replacement)
{
    // Never longer than the input: one code per UTF-16 unit at most.
    Text out(text.size(), '\0');
    char* dest = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < kFromUnicodeSize && (kFromUnicode[u] != 0 || u == 0)) {
            *dest++ = static_cast<char>(kFromUnicode[u]);
            continue;
        }
        if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;
        *dest++ = replacement;
    }
    out.resize(static_cast<std::size_t>(dest - out.data()));
    return out;
}

} // namespace charcount::cp1251
