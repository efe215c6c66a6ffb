#include "memo/visual_lines.h"

#include "document_watching.h"
#include "row_name.h"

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

// Every character one unit wide, 'W' three, Tab stops every four units.
CharWidths testWidths()
{
    CharWidths widths;
    widths.advance.fill(1);
    widths.advance['W'] = 3;
    widths.tabStop = 4;
    return widths;
}

std::vector<std::size_t> walk(VisualLines& lines)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t next; (next = lines.next(starts.back())) != kNoOffset;)
        starts.push_back(next);
    return starts;
}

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

// A text with hard lines of every kind: long ones of words, one long run,
// empty ones.
std::string mixedText()
{
    std::string text;
    for (int n = 0; n < 300; ++n)
        text += (n % 7 == 0 ? "well-known " : "word ") + std::string(n % 11, 'x') + (n % 23 == 0 ? "\r\n" : " ");
    text += "\r\n\r\n" + std::string(500, 'y') + "\r\nend";
    return text;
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

struct EditCase {
    const char* name;
    std::size_t position; // of the text's length, in thousandths
    std::size_t removed;
    std::string inserted;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class Repair : public testing::TestWithParam<EditCase> {};

// After each edit the repaired wrap, known over the whole text before it,
// equals a fresh wrap of the edited text.
TEST_P(Repair, GivesTheSameAsAFreshWrap)
{
    const EditCase& c = GetParam();
    for (const std::string& text : {mixedText(), std::string(3000, 'r') + " tail"}) {
        Document document;
        document.load(Text(text));
        VisualLines lines(document, testWidths(), 13);
        const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
        walk(lines);
        const std::size_t position = text.size() * c.position / 1000;
        document.replace(position, std::min(c.removed, text.size() - position), c.inserted);
        for (int undo = 0; undo < 2; ++undo) {
            VisualLines fresh(document, testWidths(), 13);
            const std::vector<std::size_t> expected = walk(fresh);
            EXPECT_EQ(lines.startOf(position), fresh.startOf(position));
            EXPECT_EQ(walk(lines), expected) << (undo ? "after undo" : "after the edit");
            document.undo();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    VisualLines, Repair,
    testing::Values(EditCase{"InsertAtStart", 0, 0, "x"}, EditCase{"InsertInside", 500, 0, "two words "},
                    EditCase{"InsertAtEnd", 1000, 0, "more"}, EditCase{"RemoveOne", 400, 1, ""},
                    EditCase{"RemoveMany", 100, 700, ""}, EditCase{"AddLineBreak", 600, 0, "\r\n"},
                    EditCase{"JoinLines", 0, 2000, "a"}, EditCase{"LongInsertion", 300, 5, std::string(400, 'q')},
                    EditCase{"SpacesAtTheStart", 0, 0, "     "}, EditCase{"ReplaceAll", 0, 100000, "new\r\ntext"}),
    charcount::test_support::rowName);

// The text emptied and shown, then brought back (undo) or another put in:
// the one start known is the text's, with none after it to meet, and the
// wrap from there matches a fresh one, also past the reach of a repair.
TEST(VisualLines, RepairOfAnEmptiedTextMatchesAFreshWrap)
{
    std::string text;
    while (text.size() < 200 * 1024)
        text += mixedText();
    for (const bool undo : {true, false}) {
        Document document;
        document.load(Text(text));
        VisualLines lines(document, testWidths(), 13);
        const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
        walk(lines);
        document.replace(0, document.size(), {});
        EXPECT_EQ(walk(lines), std::vector<std::size_t>{0});
        if (undo)
            document.undo();
        else
            document.replace(0, 0, text.substr(100));
        VisualLines fresh(document, testWidths(), 13);
        const std::size_t later = document.size() / 2;
        EXPECT_EQ(lines.startOf(later), fresh.startOf(later)) << (undo ? "undone" : "put in");
        EXPECT_EQ(walk(lines), walk(fresh)) << (undo ? "undone" : "put in");
    }
}

// Edits where only parts of the wrap are known, as after a jump into the
// text: a change inside one part is repaired there and the parts after it
// move with the text; one across parts splits them. Each matches a fresh
// wrap at every offset after.
TEST(VisualLines, RepairWithSeveralPartsKnownMatchesAFreshWrap)
{
    const std::string text = mixedText();
    const std::size_t lineStart = text.rfind('\n', 1000) + 1; // of the hard line holding 1000
    struct Edit {
        const char* name;
        std::size_t position;
        std::size_t removed;
        std::string inserted;
    };
    for (const Edit& edit :
         {Edit{"inside the first part", 990, 0, "x"}, Edit{"at its first start", lineStart, 0, "yy "},
          Edit{"at its first start, removing", lineStart, 3, ""},
          Edit{"a line more inside it", 995, 0, "wide words in here "}, Edit{"across the parts", 990, 1600, "z"}}) {
        Document document;
        document.load(Text(text));
        VisualLines lines(document, testWidths(), 13);
        const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
        const std::size_t lastOfFirst = lines.startOf(1000);
        lines.startOf(2500);
        lines.startOf(text.size());
        document.replace(edit.position, edit.removed, edit.inserted);
        VisualLines fresh(document, testWidths(), 13);
        for (std::size_t offset = document.size() + 1; offset-- > 0;)
            ASSERT_EQ(lines.startOf(offset), fresh.startOf(offset)) << edit.name << ", offset " << offset;
        document.undo();
        EXPECT_EQ(lines.startOf(lastOfFirst), lastOfFirst) << edit.name << ", undone";
        VisualLines freshUndone(document, testWidths(), 13);
        EXPECT_EQ(walk(lines), walk(freshUndone)) << edit.name << ", undone";
    }
}

// The start after a line removed from the start comes to 0, which is kept
// already: it must not be kept twice.
TEST(VisualLines, RepairAfterRemovingFirstLinesMatchesAFreshWrap)
{
    Document document;
    document.load(Text("aaaa bbbb cccc dddd eeee ffff"));
    VisualLines lines(document, testWidths(), 5);
    const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
    walk(lines);
    while (document.size() > 5) {
        document.replace(0, 5, "");
        VisualLines fresh(document, testWidths(), 5);
        const std::vector<std::size_t> expected = walk(fresh);
        ASSERT_EQ(walk(lines), expected) << document.size() << " characters left";
        for (std::size_t k = expected.size() - 1; k > 0; --k)
            ASSERT_EQ(lines.previous(expected[k]), expected[k - 1]) << document.size() << " characters left";
    }
}

// A line break typed inside a line starts a hard line that wraps afresh:
// the starts kept after it, moved along, are not right just because they
// follow a line break.
TEST(VisualLines, RepairAfterALineBreakInsideALineMatchesAFreshWrap)
{
    Document document;
    document.load(Text("aaaa bbbb cccc dddd eeee ffff gggg"));
    VisualLines lines(document, testWidths(), 10);
    const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
    ASSERT_EQ(walk(lines), (std::vector<std::size_t>{0, 10, 20, 30}));
    document.replace(7, 0, "\r\n");
    VisualLines fresh(document, testWidths(), 10);
    ASSERT_EQ(walk(fresh), (std::vector<std::size_t>{0, 9, 17, 27}));
    EXPECT_EQ(lines.startOf(20), 17u);
    EXPECT_EQ(walk(lines), walk(fresh));
}

// An edit far past the last start known in its line is not wrapped up to;
// what is known before it stays right, and the rest is found when asked.
TEST(VisualLines, RepairFarPastWhatIsKnownMatchesAFreshWrap)
{
    std::string text;
    for (int n = 0; text.size() < 300'000; ++n)
        text += "word" + std::string(n % 9, 'z') + ' ';
    Document document;
    document.load(Text(text));
    VisualLines lines(document, testWidths(), 40);
    const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
    std::size_t start = 0;
    for (int n = 0; n < 10; ++n)
        start = lines.next(start); // the first screen
    document.replace(200'000, 3, "an edit far away ");
    VisualLines fresh(document, testWidths(), 40);
    EXPECT_EQ(lines.startOf(200'010), fresh.startOf(200'010));
    EXPECT_EQ(lines.previous(lines.startOf(200'010)), fresh.previous(fresh.startOf(200'010)));
    EXPECT_EQ(walk(lines), walk(fresh));
}

// A lone CR has its width and a CR before an LF none: an LF that comes
// after a lone CR changes the CR as much as the CR's own edit would. Here
// the CR, wider than a line, had broken the line two lines before its own,
// which the repair kept as it was (regression).
TEST(VisualLines, RepairAfterALineFeedFollowsALoneCrMatchesAFreshWrap)
{
    CharWidths widths; // no width but the CR's
    widths.advance['\r'] = 3;
    Document document;
    document.load(Text("x x\r"));
    VisualLines lines(document, widths, 1);
    const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
    ASSERT_EQ(walk(lines), (std::vector<std::size_t>{0, 2, 3}));
    document.replace(4, 0, "\n");
    EXPECT_EQ(walk(lines), (std::vector<std::size_t>{0, 5}));
    document.undo();
    EXPECT_EQ(walk(lines), (std::vector<std::size_t>{0, 2, 3}));
}

TEST(VisualLines, RepairAfterEveryKeystrokeMatchesAFreshWrap)
{
    std::string text = mixedText();
    Document document;
    document.load(Text(text));
    VisualLines lines(document, testWidths(), 11);
    const DocumentWatching repair(document, [&](const charcount::memo::Change& change) { lines.changed(change); });
    walk(lines);
    std::size_t at = 777;
    for (const char key : std::string("typing in the middle-of words\n\tand back")) {
        document.replace(at, 0, key == '\n' ? "\r\n" : std::string(1, key), charcount::memo::EditKind::Typing);
        at += key == '\n' ? 2 : 1;
        VisualLines fresh(document, testWidths(), 11);
        ASSERT_EQ(lines.startOf(at), fresh.startOf(at)) << "after " << key;
        ASSERT_EQ(lines.next(lines.startOf(at)), fresh.next(fresh.startOf(at))) << "after " << key;
    }
    VisualLines fresh(document, testWidths(), 11);
    EXPECT_EQ(walk(lines), walk(fresh));
}

} // namespace
