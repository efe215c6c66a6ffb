/*
 * Formats the count in a stack buffer, then joins four byte pieces in a string reserved to their
 * total length.
 */
#include "result_line.h"

#include "cp1251.h"

#include <charconv>
#include <limits>

namespace charcount {

namespace {
constexpr auto kTextContains = cp1251::literal<u8"текст содержит ">();
constexpr auto kCharacters = cp1251::literal<u8" символов ">();
} // namespace

Text resultLine(Count count, std::string_view needle)
{
    // digits10 is one short of the longest value, and a sign may need another place: 18 + 2 = 20
    // for a signed 64-bit type.
    char digits[std::numeric_limits<Count>::digits10 + 2];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), count);

    Text line;
    line.reserve(kTextContains.size() + static_cast<std::size_t>(converted.ptr - digits) + kCharacters.size()
                 + needle.size());
    line.append(kTextContains.data(), kTextContains.size());
    line.append(digits, converted.ptr);
    line.append(kCharacters.data(), kCharacters.size());
    line.append(needle.data(), needle.size());
    return line;
}

} // namespace charcount
