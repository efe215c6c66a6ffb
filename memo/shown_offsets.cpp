#include "shown_offsets.h"

#include <algorithm>

namespace charcount::memo {

Offset shownLength(const Document& document)
{
    return document.size() - (document.lineCount() - 1);
}

Offset shownOffset(const Document& document, Offset offset)
{
    offset = document.positionAtOrBefore(offset);
    return offset - document.lineOf(offset);
}

Offset documentOffset(const Document& document, Offset shown)
{
    // The line holding it is the last whose start, in shown characters
    // (its document start less one per earlier line break), is not past it.
    std::size_t low = 0;
    std::size_t high = document.lineCount() - 1;
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (document.lineStart(middle) - middle <= shown)
            low = middle;
        else
            high = middle - 1;
    }
    return std::min(document.size(), shown + low);
}

} // namespace charcount::memo
