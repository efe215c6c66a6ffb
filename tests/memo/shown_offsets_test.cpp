/*
 * Checks the mapping between offsets in a Document, where a line break is the two bytes CR LF, and
 * shown offsets, where it counts as one. Small texts pin exact values and the clamping of offsets
 * past the end; a text of 300 lines checks that mapping there and back returns the same shown
 * offset.
 */
#include "memo/shown_offsets.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

namespace {

using charcount::Text;
using charcount::memo::Document;

TEST(ShownOffsets, EachLineBreakCountsOnce)
{
    Document document;
    document.load(Text("ab\r\n\r\ncd"));
    EXPECT_EQ(charcount::memo::shownLength(document), 6u);
    // Document offsets of the shown offsets 0..6.
    const std::size_t documentOffsets[] = {0, 1, 2, 4, 6, 7, 8};
    for (std::size_t shown = 0; shown < std::size(documentOffsets); ++shown) {
        // Shown 3 is document 4, the start of the empty line: "ab" and one break count three when
        // shown but take four bytes.
        EXPECT_EQ(charcount::memo::shownOffset(document, documentOffsets[shown]), shown);
        EXPECT_EQ(charcount::memo::documentOffset(document, shown), documentOffsets[shown]);
    }
}

TEST(ShownOffsets, AnOffsetInsideALineBreakIsItsStartAndOnePastTheEndIsTheEnd)
{
    Document document;
    document.load(Text("ab\r\ncd"));
    // Offset 3 lies between CR and LF, so it maps back to the break's start at 2.
    EXPECT_EQ(charcount::memo::shownOffset(document, 3), 2u);
    EXPECT_EQ(charcount::memo::shownOffset(document, 100), 5u);
    EXPECT_EQ(charcount::memo::documentOffset(document, 100), 6u);
}

TEST(ShownOffsets, ATextWithoutLineBreaksIsShownAsItIs)
{
    Document document;
    EXPECT_EQ(charcount::memo::shownLength(document), 0u);
    EXPECT_EQ(charcount::memo::documentOffset(document, 0), 0u);
    document.load(Text("abc"));
    EXPECT_EQ(charcount::memo::shownLength(document), 3u);
    for (std::size_t offset = 0; offset <= 3; ++offset) {
        EXPECT_EQ(charcount::memo::shownOffset(document, offset), offset);
        EXPECT_EQ(charcount::memo::documentOffset(document, offset), offset);
    }
}

TEST(ShownOffsets, ManyLinesMapBothWays)
{
    // Lines of growing length, so that each line's start is found by the
    // search over lines, not by a fixed stride.
    Text text;
    for (int line = 0; line < 300; ++line)
        text += Text(static_cast<std::size_t>(line % 7), 'x') + "\r\n";
    Document document;
    document.load(text);
    const std::size_t shownSize = charcount::memo::shownLength(document);
    // Each of the 300 breaks is one shorter when shown.
    EXPECT_EQ(shownSize, document.size() - 300);
    for (std::size_t shown = 0; shown <= shownSize; ++shown) {
        const std::size_t offset = charcount::memo::documentOffset(document, shown);
        ASSERT_EQ(charcount::memo::shownOffset(document, offset), shown) << shown;
        // An offset right after a CR would split a line break. The check for 0 comes first to keep
        // offset - 1 from wrapping around.
        ASSERT_FALSE(offset > 0 && offset < document.size() && document.at(offset - 1) == '\r') << shown;
    }
}

} // namespace
