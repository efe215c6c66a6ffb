// The positions of the text, as the caret, a selection's ends and a delete
// step through it: the one place that knows a line break is two characters.
#include "document.h"

#include <algorithm>

namespace charcount::memo {

namespace {

// Whether a line break's CR and LF stand on either side of `offset`.
bool insideLineBreak(const Document& document, Offset offset)
{
    return offset > 0 && offset < document.size() && document.at(offset - 1) == '\r' && document.at(offset) == '\n';
}

} // namespace

Offset Document::lineEnd(std::size_t line) const
{
    return line + 1 < lineCount() ? previousPosition(lineStart(line + 1)) : size();
}

Offset Document::nextPosition(Offset offset) const
{
    if (offset >= size())
        return size();
    return insideLineBreak(*this, offset + 1) ? offset + 2 : offset + 1;
}

Offset Document::previousPosition(Offset offset) const
{
    if (offset > size())
        return size();
    if (offset == 0)
        return 0;
    return insideLineBreak(*this, offset - 1) ? offset - 2 : offset - 1;
}

bool Document::lineBreakAt(Offset offset) const
{
    return offset < size() && insideLineBreak(*this, offset + 1);
}

bool Document::lineBreakBefore(Offset offset) const
{
    return offset >= 2 && offset <= size() && insideLineBreak(*this, offset - 1);
}

Offset Document::positionAtOrBefore(Offset offset) const
{
    offset = std::min(offset, size());
    return insideLineBreak(*this, offset) ? offset - 1 : offset;
}

Offset Document::lineBreakChangeStart(Offset position) const
{
    return position > 0 && at(position - 1) == '\r' ? position - 1 : position;
}

} // namespace charcount::memo
