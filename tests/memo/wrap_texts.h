#pragma once

// What the word wrap's tests share: a table of widths, a text of every kind
// of hard line, and the walk over the line starts.

#include "memo/visual_lines.h"

#include <cstddef>
#include <string>
#include <vector>

namespace charcount::test_support {

// Every character one unit wide, 'W' three, Tab stops every four units.
inline memo::CharWidths testWidths()
{
    memo::CharWidths widths;
    widths.advance.fill(1);
    widths.advance['W'] = 3;
    widths.tabStop = 4;
    return widths;
}

// Every line start of `lines`, from the text's start to its last line.
inline std::vector<std::size_t> walk(memo::VisualLines& lines)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t next; (next = lines.next(starts.back())) != memo::kNoOffset;)
        starts.push_back(next);
    return starts;
}

// A text with hard lines of every kind: long ones of words, one long run,
// empty ones.
inline std::string mixedText()
{
    std::string text;
    for (int n = 0; n < 300; ++n)
        text += (n % 7 == 0 ? "well-known " : "word ") + std::string(n % 11, 'x') + (n % 23 == 0 ? "\r\n" : " ");
    text += "\r\n\r\n" + std::string(500, 'y') + "\r\nend";
    return text;
}

} // namespace charcount::test_support
