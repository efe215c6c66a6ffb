#include "text_navigation.h"

#include "char_classes.h"

namespace charcount::memo {

Offset nextWord(const Document& document, Offset offset)
{
    const Offset size = document.size();
    if (offset >= size)
        return size;
    const CharClass kind = classOf(document.at(offset));
    if (kind == CharClass::Break)
        return document.nextPosition(offset);
    if (kind != CharClass::Space) {
        while (offset < size && classOf(document.at(offset)) == kind)
            ++offset;
    }
    while (offset < size && classOf(document.at(offset)) == CharClass::Space)
        ++offset;
    return offset;
}

Offset previousWord(const Document& document, Offset offset)
{
    const Offset from = offset;
    while (offset > 0 && classOf(document.at(offset - 1)) == CharClass::Space)
        --offset;
    if (offset == 0)
        return 0;
    const CharClass kind = classOf(document.at(offset - 1));
    if (kind == CharClass::Break)
        return offset < from ? offset : document.previousPosition(offset);
    while (offset > 0 && classOf(document.at(offset - 1)) == kind)
        --offset;
    return offset;
}

std::pair<Offset, Offset> wordAround(const Document& document, Offset offset)
{
    const Offset size = document.size();
    if (size == 0)
        return {0, 0};
    // At the end of a word, the word before.
    Offset at = offset;
    if (at >= size || classOf(document.at(at)) == CharClass::Break) {
        // No run ends here, so the range is empty. Otherwise the step back lands on a character
        // that is not a break, and the run cannot cross a line.
        if (at == 0 || classOf(document.at(at - 1)) == CharClass::Break)
            return {offset, offset};
        --at;
    }
    const CharClass kind = classOf(document.at(at));
    Offset first = at;
    while (first > 0 && classOf(document.at(first - 1)) == kind)
        --first;
    Offset last = at + 1;
    while (last < size && classOf(document.at(last)) == kind)
        ++last;
    return {first, last};
}

std::pair<Offset, Offset> lineAround(const Document& document, Offset offset)
{
    const std::size_t line = document.lineOf(offset);
    const Offset end = line + 1 < document.lineCount() ? document.lineStart(line + 1) : document.size();
    return {document.lineStart(line), end};
}

} // namespace charcount::memo
