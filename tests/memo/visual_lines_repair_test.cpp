// The word wrap repaired after edits: whatever was known of it before an
// edit, it matches a fresh wrap of the text after it.
#include "memo/visual_lines.h"

#include "document_watching.h"
#include "row_name.h"
#include "wrap_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::CharWidths;
using charcount::memo::Document;
using charcount::memo::VisualLines;
using charcount::test_support::DocumentWatching;
using charcount::test_support::mixedText;
using charcount::test_support::testWidths;
using charcount::test_support::walk;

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
TEST(VisualLinesRepair, OfAnEmptiedTextMatchesAFreshWrap)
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
TEST(VisualLinesRepair, WithSeveralPartsKnownMatchesAFreshWrap)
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
TEST(VisualLinesRepair, AfterRemovingFirstLinesMatchesAFreshWrap)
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
TEST(VisualLinesRepair, AfterALineBreakInsideALineMatchesAFreshWrap)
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
TEST(VisualLinesRepair, FarPastWhatIsKnownMatchesAFreshWrap)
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
TEST(VisualLinesRepair, AfterALineFeedFollowsALoneCrMatchesAFreshWrap)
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

TEST(VisualLinesRepair, AfterEveryKeystrokeMatchesAFreshWrap)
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
