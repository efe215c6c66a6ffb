#include "document.h"

namespace charcount::memo {

Count Document::count(std::string_view needle) const
{
    // The whole text's count must fit a Count, as for a text in one piece.
    checkCountable(size());
    Count total = 0;
    forEachSpan([&](std::string_view span) { total += countCharacter(span, needle); });
    return total;
}

} // namespace charcount::memo
