#pragma once

#include "text.h"

#include <optional>
#include <string_view>

// The Windows-1251 code page, as a bijection between the codes 1..255 and
// Unicode, so that any file can be shown and counted byte for byte. Code 0x98,
// which the code page leaves undefined, stands for U+0098. Code 0 is U+0000.
namespace charcount::cp1251 {

char16_t toUnicode(unsigned char code);

// The code of a Unicode character, or nothing when the code page has none.
std::optional<unsigned char> fromUnicode(char32_t ch);

// Decodes a whole text. REQUIRES: `out` has room for text.size() units
// (every code maps to one UTF-16 unit).
void decode(std::string_view text, char16_t* out);

// Encodes UTF-16 text; a character with no code becomes `replacement`. A
// surrogate pair is one character and so one replacement.
Text encode(std::u16string_view text, char replacement = '?');

} // namespace charcount::cp1251
