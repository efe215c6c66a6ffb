#include "text_navigation.h"

#include "char_classes.h"

#include <algorithm>

namespace charcount::memo {

std::size_t settled(const Document& document, std::size_t offset)
{
    offset = std::min(offset, document.size());
    if (offset > 0 && offset < document.size() && document.at(offset - 1) == '\r' && document.at(offset) == '\n')
        --offset;
    return offset;
}

std::size_t nextWord(const Document& document, std::size_t offset)
{
    const std::size_t size = document.size();
    if (offset >= size)
        return size;
    const CharClass kind = classOf(document.at(offset));
    if (kind == CharClass::Break)
        return std::min(size, offset + 2);
    if (kind != CharClass::Space) {
        while (offset < size && classOf(document.at(offset)) == kind)
            ++offset;
    }
    while (offset < size && classOf(document.at(offset)) == CharClass::Space)
        ++offset;
    return offset;
}

std::size_t previousWord(const Document& document, std::size_t offset)
{
    const std::size_t from = offset;
    while (offset > 0 && classOf(document.at(offset - 1)) == CharClass::Space)
        --offset;
    if (offset == 0)
        return 0;
    const CharClass kind = classOf(document.at(offset - 1));
    if (kind == CharClass::Break)
        return offset < from ? offset : offset - std::min<std::size_t>(offset, 2);
    while (offset > 0 && classOf(document.at(offset - 1)) == kind)
        --offset;
    return offset;
}

std::pair<std::size_t, std::size_t> wordAround(const Document& document, std::size_t offset)
{
    const std::size_t size = document.size();
    if (size == 0)
        return {0, 0};
    // At the end of a word, the word before.
    std::size_t at = offset;
    if (at >= size || classOf(document.at(at)) == CharClass::Break) {
        if (at == 0 || classOf(document.at(at - 1)) == CharClass::Break)
            return {offset, offset};
        --at;
    }
    const CharClass kind = classOf(document.at(at));
    std::size_t first = at;
    while (first > 0 && classOf(document.at(first - 1)) == kind)
        --first;
    std::size_t last = at + 1;
    while (last < size && classOf(document.at(last)) == kind)
        ++last;
    return {first, last};
}

std::pair<std::size_t, std::size_t> lineAround(const Document& document, std::size_t offset)
{
    const std::size_t line = document.lineOf(offset);
    const std::size_t end = line + 1 < document.lineCount() ? document.lineStart(line + 1) : document.size();
    return {document.lineStart(line), end};
}

} // namespace charcount::memo
