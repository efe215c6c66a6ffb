#include "document.h"

#include <stdexcept>

namespace charcount::memo {

Count Document::count(std::string_view needle) const
{
    // The whole text's count must fit a Count, as for a text in one piece;
    // each span's own count is checked by countCharacter.
    if (size() > kCapacity)
        throw std::length_error("Text is too long to count");
    Count total = 0;
    forEachSpan([&](std::string_view span) { total += countCharacter(span, needle); });
    return total;
}

} // namespace charcount::memo
