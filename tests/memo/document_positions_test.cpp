// The positions the caret steps through: a line break (CR LF) is one step of
// two characters, and no position stands between its CR and its LF; and
// where line breaks start and end.
#include "memo/document.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace {

using charcount::Text;
using charcount::memo::Document;

struct PositionCase {
    std::string_view text;
    std::size_t offset;
    std::size_t next;
    std::size_t previous;
    std::size_t atOrBefore;
    bool breakAt;
    bool breakBefore;
};

TEST(DocumentPositions, EachLineBreakIsOneStepAndNoPositionStandsInsideIt)
{
    // One row a case, as tables are laid out here.
    // clang-format off
    const PositionCase cases[] = {
        {"ab\r\ncd", 0, 1, 0, 0, false, false},         // the text's start
        {"ab\r\ncd", 1, 2, 0, 1, false, false},         // between two letters
        {"ab\r\ncd", 2, 4, 1, 2, true, false},          // before a line break: over it whole
        {"ab\r\ncd", 3, 4, 2, 2, false, false},         // between CR and LF: the break's start
        {"ab\r\ncd", 4, 5, 2, 4, false, true},          // after a line break: back over it whole
        {"ab\r\ncd", 6, 6, 5, 6, false, false},         // the text's end
        {"ab\r\ncd", 7, 6, 6, 6, false, false},         // past the end: the end
        {"ab\r\ncd", 1000, 6, 6, 6, false, false},
        {"", 0, 0, 0, 0, false, false},                 // an empty text
        {"\r\n", 0, 2, 0, 0, true, false},              // a line break alone
        {"\r\n", 1, 2, 0, 0, false, false},
        {"\r\n", 2, 2, 0, 2, false, true},
        {"a\r\n\r\nb", 3, 5, 1, 3, true, true},         // between two line breaks
        {"a\r\n\r\nb", 4, 5, 3, 3, false, false},
        {"a\r\n\r\nb", 5, 6, 3, 5, false, true},
        // Bytes the text area never holds: a CR or an LF alone is a step
        // of its own.
        {"\r\r\n", 1, 3, 0, 1, true, false},
        {"\n\r", 1, 2, 0, 1, false, false},
    };
    // clang-format on
    for (const PositionCase& c : cases) {
        Document document;
        document.load(Text(c.text));
        EXPECT_EQ(document.nextPosition(c.offset), c.next) << c.text << " at " << c.offset;
        EXPECT_EQ(document.previousPosition(c.offset), c.previous) << c.text << " at " << c.offset;
        EXPECT_EQ(document.positionAtOrBefore(c.offset), c.atOrBefore) << c.text << " at " << c.offset;
        EXPECT_EQ(document.lineBreakAt(c.offset), c.breakAt) << c.text << " at " << c.offset;
        EXPECT_EQ(document.lineBreakBefore(c.offset), c.breakBefore) << c.text << " at " << c.offset;
    }
}

struct LineEndCase {
    std::string_view text;
    std::size_t line;
    std::size_t end;
};

TEST(DocumentPositions, AHardLineEndsBeforeItsLineBreak)
{
    // clang-format off
    const LineEndCase cases[] = {
        {"ab\r\ncd", 0, 2},     // before its CR
        {"ab\r\ncd", 1, 6},     // the last line: the text's end
        {"ab\r\n", 1, 4},       // an empty last line
        {"a\r\n\r\nb", 1, 3}, // an empty line between two
        {"\r\n", 0, 0},
        {"", 0, 0},
    };
    // clang-format on
    for (const LineEndCase& c : cases) {
        Document document;
        document.load(Text(c.text));
        EXPECT_EQ(document.lineEnd(c.line), c.end) << c.text << " line " << c.line;
    }
}

struct ChangeStartCase {
    std::string_view text;
    std::size_t position;
    std::size_t start;
};

// A change right after a CR may give it the LF that makes it a line break,
// or take that LF away: the CR is where the change starts to matter.
TEST(DocumentPositions, AChangeAfterACrStartsToMatterAtTheCr)
{
    // clang-format off
    const ChangeStartCase cases[] = {
        {"ab\r\ncd", 3, 2},   // between CR and LF
        {"ab\r", 3, 2},        // after a lone CR at the end
        {"a\rb", 2, 1},        // after a lone CR before a letter
        {"ab\r\ncd", 4, 4},   // after the LF
        {"ab\r\ncd", 2, 2},   // before the CR
        {"ab", 1, 1},
        {"\r", 0, 0},          // the text's start
        {"", 0, 0},
    };
    // clang-format on
    for (const ChangeStartCase& c : cases) {
        Document document;
        document.load(Text(c.text));
        EXPECT_EQ(document.lineBreakChangeStart(c.position), c.start) << c.text << " at " << c.position;
    }
}

} // namespace
