#pragma once

#include "fuzz_input.h"

#include "core/cp1251.h"
#include "core/result_line.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The code page and the result line checked against the code page's table
// read one entry at a time, and the result line written out by hand.

// The plain rules guide no fuzzing: kept out of line and without the
// fuzzer's instrumentation of every comparison, they cost a fraction of it.
#define PLAIN_CODE_PAGE_RULE __attribute__((no_sanitize("coverage"), noinline))

// The code of a character found by reading the table entry by entry, once
// for every UTF-16 unit.
PLAIN_CODE_PAGE_RULE inline std::optional<unsigned char> codeOfOneByOne(char32_t ch)
{
    static const std::vector<std::optional<unsigned char>> codes = [] {
        std::vector<std::optional<unsigned char>> codes(0x10000);
        for (std::size_t unit = 0; unit < codes.size(); ++unit)
            for (std::size_t code = 0; code < charcount::cp1251::kToUnicode.size(); ++code)
                if (charcount::cp1251::kToUnicode[code] == unit)
                    codes[unit] = static_cast<unsigned char>(code);
        return codes;
    }();
    return ch < codes.size() ? codes[ch] : std::nullopt;
}

// A character with no code becomes `replacement`, a surrogate pair being one
// character, and so is a surrogate without its partner.
PLAIN_CODE_PAGE_RULE inline std::string encodedOneByOne(std::u16string_view text, char replacement)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::optional<unsigned char> code = codeOfOneByOne(text[i])) {
            out += static_cast<char>(*code);
            continue;
        }
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        out += replacement;
    }
    return out;
}

// Units made from pairs of bytes: mostly the characters of codes (so that
// runs of ASCII and Cyrillic go through the vector loops), now and then a
// Latin-1 character or a unit from U+C000 on (surrogates among them), many
// of which have no code.
inline std::u16string unitsOf(std::string_view bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        if (high < 0x90)
            units += charcount::cp1251::kToUnicode[low];
        else if (high < 0xC0)
            units += static_cast<char16_t>(low);
        else
            units += static_cast<char16_t>(low | high << 8);
    }
    return units;
}

// Every code decodes to its table entry and encodes back to itself, from
// each start within a vector; any UTF-16 text encodes as the plain rule says.
inline void checkCodePage(std::string_view bytes, char replacement)
{
    for (std::size_t cut = 0; cut < 17 && cut <= bytes.size(); cut += 5) {
        const std::string_view part = bytes.substr(cut);
        std::u16string decoded(part.size(), u'\0');
        charcount::cp1251::decode(part, decoded.data());
        for (std::size_t i = 0; i < part.size(); ++i) {
            const auto code = static_cast<unsigned char>(part[i]);
            check(decoded[i] == charcount::cp1251::kToUnicode[code] && charcount::cp1251::toUnicode(code) == decoded[i],
                  "a code decodes to another character");
        }
        check(std::string_view(charcount::cp1251::encode(decoded, replacement)) == part,
              "a decoded text encodes to another");
    }
    const std::u16string units = unitsOf(bytes);
    check(std::string_view(charcount::cp1251::encode(units, replacement)) == encodedOneByOne(units, replacement),
          "an encoded text differs");
    for (const char16_t unit : units.substr(0, 8)) {
        check(charcount::cp1251::fromUnicode(unit) == codeOfOneByOne(unit), "the code of a character differs");
        check(!charcount::cp1251::fromUnicode(char32_t{0x10000} + unit), "a character past the BMP has a code");
    }
}

// "текст содержит <count> символов <needle>" in Windows-1251.
inline void checkResultLine(std::uint32_t count, std::string_view needle)
{
    const auto counted = static_cast<charcount::Count>(count & 0x7FFF'FFFF);
    const std::string expected = std::string("\xF2\xE5\xEA\xF1\xF2 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 ")
                                 + std::to_string(counted) + " \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 " + std::string(needle);
    check(std::string_view(charcount::resultLine(counted, needle)) == expected, "the result line differs");
}
