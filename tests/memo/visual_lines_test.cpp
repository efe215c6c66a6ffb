// The word wrap by its rules: where lines break, tabs, the walk between
// line starts, and where characters are placed and hit.
#include "memo/visual_lines.h"

#include "document_watching.h"
#include "row_name.h"
#include "wrap_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::CharWidths;
using charcount::memo::Document;
using charcount::memo::kNoOffset;
using charcount::memo::VisualLines;
using charcount::test_support::DocumentWatching;
using charcount::test_support::mixedText;
using charcount::test_support::testWidths;
using charcount::test_support::walk;

std::vector<std::string> shownLines(std::string_view text, double width, CharWidths widths = testWidths())
{
    Document document;
    document.load(Text(text));
    VisualLines lines(document, widths, width);
    const std::vector<std::size_t> starts = walk(lines);
    std::vector<std::string> shown;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        shown.emplace_back(text.substr(starts[k], end - starts[k]));
    }
    return shown;
}

struct WrapCase {
    const char* name;
    std::string_view text;
    double width;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.name;
}

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksLinesByTheRules)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(shownLines(c.text, c.width), c.lines);
}

// One row a case, as tables are laid out here.
// clang-format off
INSTANTIATE_TEST_SUITE_P(VisualLines, Wrap,
    testing::Values(WrapCase{"FitsOnOneLine", "aaa bbb", 7, {"aaa bbb"}},
                    WrapCase{"BreaksAfterASpace", "aaa bbb", 6, {"aaa ", "bbb"}},
                    WrapCase{"SpacesHangAtTheEndOfTheLine", "aa      bb", 4, {"aa      ", "bb"}},
                    WrapCase{"BreaksAfterAHyphen", "well-known", 7, {"well-", "known"}},
                    WrapCase{"WordMovesWholeToTheNextLine", "ab abcde", 5, {"ab ", "abcde"}},
                    WrapCase{"LongWordBreaksAtTheLastCharacterThatFits", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                    WrapCase{"WideCharacters", "WWW", 7, {"WW", "W"}},
                    WrapCase{"HyphenThatDoesNotFitIsNotABreak", "abc-", 3, {"abc", "-"}},
                    WrapCase{"NoBreakSpaceIsNotABreak", "aa\xA0" "bb", 3, {"aa\xA0", "bb"}},
                    WrapCase{"AtLeastOneCharacterPerLine", "abc", 0.5, {"a", "b", "c"}},
                    WrapCase{"TabGoesToTheNextStop", "a\tb", 5, {"a\tb"}},
                    WrapCase{"TabThatOverflowsStartsTheNextLine", "abcd\te", 5.5, {"abcd", "\te"}},
                    WrapCase{"BreaksAfterATab", "aaa\tbbb", 6, {"aaa\t", "bbb"}},
                    WrapCase{"TabSeparatedFieldsBreakAtTheirTabs", "ab\tcd\tef\tgh", 9, {"ab\tcd\t", "ef\tgh"}},
                    WrapCase{"LineBreakEndsALine", "ab\r\ncd", 10, {"ab\r\n", "cd"}},
                    WrapCase{"LineBreakTakesNoWidth", "abc\r\nd", 3, {"abc\r\n", "d"}},
                    WrapCase{"FinalLineBreakEndsWithAnEmptyLine", "ab\r\n", 10, {"ab\r\n", ""}},
                    WrapCase{"EmptyLines", "\r\n\r\n", 10, {"\r\n", "\r\n", ""}},
                    WrapCase{"EmptyText", "", 10, {""}},
                    WrapCase{"LoneCarriageReturnHasAWidth", "a\rb", 2, {"a\r", "b"}}),
    charcount::test_support::rowName);
// clang-format on

TEST(VisualLines, TabStopsCountFromTheVisualLinesStart)
{
    // "abcd" fills the first line; on the second the Tab goes from 1 to 4.
    Document document;
    document.load(Text("abcde\tf"));
    VisualLines lines(document, testWidths(), 5);
    ASSERT_EQ(lines.next(0), 5u);
    EXPECT_EQ(lines.xOf(5, 7), 5);
}

TEST(VisualLines, StartOfNextAndPreviousAgreeWithTheWalk)
{
    const std::string text = mixedText();
    Document document;
    document.load(Text(text));
    VisualLines walked(document, testWidths(), 13);
    const std::vector<std::size_t> starts = walk(walked);
    ASSERT_GT(starts.size(), 200u);

    // A fresh wrap asked from the end first, as Ctrl+End and then up does.
    VisualLines lines(document, testWidths(), 13);
    EXPECT_EQ(lines.startOf(text.size()), starts.back());
    for (std::size_t k = starts.size() - 1; k > 0; --k)
        ASSERT_EQ(lines.previous(starts[k]), starts[k - 1]) << "line " << k;
    EXPECT_EQ(lines.previous(0), 0u);
    std::size_t k = 0;
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        while (k + 1 < starts.size() && starts[k + 1] <= offset)
            ++k;
        ASSERT_EQ(lines.startOf(offset), starts[k]) << "offset " << offset;
    }
    EXPECT_EQ(lines.next(starts.back()), kNoOffset);
}

TEST(VisualLines, OffsetsAtABreakBelongToTheirLines)
{
    Document document;
    document.load(Text("aaa bbb\r\nc"));
    VisualLines lines(document, testWidths(), 5);
    EXPECT_EQ(lines.startOf(3), 0u); // the hanging space
    EXPECT_EQ(lines.startOf(4), 4u); // a soft break starts the next line
    EXPECT_EQ(lines.startOf(7), 4u); // before CR
    EXPECT_EQ(lines.startOf(8), 4u); // between CR and LF
    EXPECT_EQ(lines.startOf(9), 9u);
    EXPECT_EQ(lines.contentEnd(0), 4u);
    EXPECT_EQ(lines.contentEnd(4), 7u);
    EXPECT_EQ(lines.contentEnd(9), 10u);
}

TEST(VisualLines, PlacesAndHitsCharactersByTheirWidths)
{
    Document document;
    document.load(Text("aW\tb\r\nnext"));
    VisualLines lines(document, testWidths(), 20);
    const double xs[] = {0, 1, 4, 8, 9};
    for (std::size_t offset = 0; offset <= 4; ++offset)
        EXPECT_EQ(lines.xOf(0, offset), xs[offset]) << "offset " << offset;
    EXPECT_EQ(lines.xOf(0, 6), 9) << "past the line's content";

    struct Hit {
        double x;
        std::size_t offset;
    };
    for (const Hit hit : {Hit{-3, 0}, Hit{0.4, 0}, Hit{0.6, 1}, Hit{2.4, 1}, Hit{2.6, 2}, Hit{5.9, 2}, Hit{6.1, 3},
                          Hit{8.6, 4}, Hit{100, 4}})
        EXPECT_EQ(lines.offsetAt(0, hit.x), hit.offset) << "x " << hit.x;
}

// Spaces after a line's last word hang past its width, however many there
// are; an arrow key among twenty million of them once walked them all.
TEST(VisualLines, WhatHangsPastTheWidthStandsAtTheRightEdge)
{
    Document document;
    document.load(Text("ab" + std::string(1000, ' ') + "c"));
    VisualLines lines(document, testWidths(), 5);
    ASSERT_EQ(lines.next(0), 1002u);
    EXPECT_EQ(lines.xOf(0, 2), 2);
    EXPECT_EQ(lines.xOf(0, 4), 4);
    EXPECT_EQ(lines.xOf(0, 5), 5);
    EXPECT_EQ(lines.xOf(0, 900), 5);
    EXPECT_EQ(lines.offsetAt(0, 3.4), 3u);
    EXPECT_EQ(lines.offsetAt(0, 100), 1001u); // before the break, as ever
    EXPECT_EQ(lines.endBefore(0, 7), 7u);     // what a frame 7 wide draws
    EXPECT_EQ(lines.endBefore(1002, 7), 1003u);
    // A hit on a character that crosses the right edge goes to the nearer of
    // where it starts and the edge.
    document.load(Text("ab  c"));
    lines.reset(testWidths(), 2.5);
    EXPECT_EQ(lines.offsetAt(0, 2.4), 3u);
    EXPECT_EQ(lines.offsetAt(0, 2.1), 2u);
    // A character wider than the line stands at its right edge too.
    document.load(Text("WW"));
    lines.reset(testWidths(), 2);
    EXPECT_EQ(lines.xOf(0, 1), 2);
}

// Past the right edge a run of spaces is stepped over whole, a block of
// them at a time: wherever the run ends in a block, and across the stored
// spans of an edited text, the line ends after the last space and what
// follows starts the next, a line break staying with the line.
TEST(VisualLines, LongRunsOfSpacesPastTheEdgeHangWhole)
{
    struct Follower {
        std::string text;
        std::string onTheLine;
    };
    for (const std::size_t spaces : {31u, 32u, 33u, 64u, 101u}) {
        for (const Follower& after : {Follower{"b", ""}, Follower{"\tb", ""}, Follower{"\rb", ""},
                                      Follower{"\r\nb", "\r\n"}, Follower{"", ""}}) {
            const std::string run(spaces, ' ');
            const std::string text = "aa" + run + after.text;
            std::vector<std::string> expected{"aa" + run + after.onTheLine};
            if (after.text.size() > after.onTheLine.size())
                expected.push_back(after.text.substr(after.onTheLine.size()));
            EXPECT_EQ(shownLines(text, 5), expected) << spaces << " spaces, then " << after.text.size();

            Document document;
            document.load(Text("aa" + after.text));
            VisualLines lines(document, testWidths(), 5);
            const DocumentWatching repair(document,
                                          [&](const charcount::memo::Change& change) { lines.changed(change); });
            for (std::size_t at = 2; at < 2 + spaces; at += 7)
                document.replace(at, 0, run.substr(0, std::min<std::size_t>(7, 2 + spaces - at)));
            ASSERT_TRUE(document.equals(text));
            const std::size_t lineEnd = 2 + spaces + after.onTheLine.size();
            EXPECT_EQ(lines.next(0), lineEnd == text.size() ? kNoOffset : lineEnd)
                << spaces << " spaces in pieces, then " << after.text.size();
        }
    }
}

TEST(VisualLines, HitPastASoftBreakStaysOnItsLine)
{
    Document document;
    document.load(Text("aaa bbb"));
    VisualLines lines(document, testWidths(), 5);
    EXPECT_EQ(lines.offsetAt(0, 100), 3u);
    EXPECT_EQ(lines.offsetAt(4, 100), 7u);
}

TEST(VisualLines, ResetWrapsAtTheNewWidth)
{
    Document document;
    document.load(Text("aaa bbb ccc"));
    VisualLines lines(document, testWidths(), 4);
    EXPECT_EQ(walk(lines), (std::vector<std::size_t>{0, 4, 8}));
    lines.reset(testWidths(), 8);
    EXPECT_EQ(walk(lines), (std::vector<std::size_t>{0, 8}));
}

} // namespace
