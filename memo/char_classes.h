#pragma once

#include "core/cp1251.h"

#include <array>
#include <cstddef>

// What a word is made of, for Ctrl+arrows, Ctrl+Backspace/Delete and double
// clicks: a run of letters, digits and underscores, or a run of other signs;
// spaces between them, and line breaks apart.
namespace charcount::memo {

enum class CharClass : unsigned char { Space, Word, Sign, Break };

// The class of every code, from its character in the code page: spaces are
// Tab, VT, FF, the space and the no-break space; letters are the Latin and
// Cyrillic ones and the micro sign; digits are 0..9 (the code page has no
// other).
inline constexpr std::array<CharClass, 256> kCharClasses = [] {
    std::array<CharClass, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) {
        const char16_t ch = cp1251::kToUnicode[code];
        const bool latin = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
        const bool cyrillic = ch >= 0x0400 && ch <= 0x04FF;
        if (ch == u'\r' || ch == u'\n')
            table[code] = CharClass::Break;
        else if (ch == u' ' || (ch >= u'\t' && ch <= u'\f') || ch == 0x00A0)
            table[code] = CharClass::Space;
        else if (latin || cyrillic || (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == 0x00B5)
            table[code] = CharClass::Word;
        else
            table[code] = CharClass::Sign;
    }
    return table;
}();

inline CharClass classOf(char ch)
{
    return kCharClasses[static_cast<unsigned char>(ch)];
}

} // namespace charcount::memo
