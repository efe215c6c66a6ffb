#include "document_text.h"

#include "memo/document.h"

#include "core/count.h"
#include "core/text.h"

#include "document_watching.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::Change;
using charcount::memo::Document;
using charcount::test_support::DocumentWatching;

// Copies each span into its own string, so the result stays valid after later edits and shows
// where one span ends and the next begins, which textOf hides by joining them.
std::vector<std::string> spansOf(const Document& document)
{
    std::vector<std::string> spans;
    document.forEachSpan([&](std::string_view span) { spans.emplace_back(span); });
    return spans;
}

TEST(Document, StartsEmptyWithOneLine)
{
    const Document document;
    EXPECT_TRUE(document.empty());
    EXPECT_EQ(document.lineCount(), 1u);
    EXPECT_EQ(document.lineOf(0), 0u);
    EXPECT_TRUE(spansOf(document).empty());
    EXPECT_TRUE(document.equals(""));
    EXPECT_FALSE(document.canUndo());
}

// One edit on a freshly loaded text: `removed` bytes at `position` in `before` give way to
// `inserted`, and `after` is the whole text expected. The fields are C strings, so a row can't
// hold a NUL byte.
struct ReplaceCase {
    const char* name;
    const char* before;
    std::size_t position;
    std::size_t removed;
    const char* inserted;
    const char* after;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class Replace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, GivesTheEditedText)
{
    const ReplaceCase& c = GetParam();
    Document document;
    document.load(Text(c.before));
    document.replace(c.position, c.removed, c.inserted);
    EXPECT_EQ(textOf(document), c.after);
    EXPECT_EQ(document.size(), std::string_view(c.after).size());
    EXPECT_TRUE(document.equals(c.after));
}

INSTANTIATE_TEST_SUITE_P(Document, Replace,
                         testing::Values(ReplaceCase{"InsertAtStart", "bcd", 0, 0, "a", "abcd"},
                                         ReplaceCase{"InsertInside", "ad", 1, 0, "bc", "abcd"},
                                         ReplaceCase{"InsertAtEnd", "ab", 2, 0, "cd", "abcd"},
                                         ReplaceCase{"RemoveInside", "abXYcd", 2, 2, "", "abcd"},
                                         ReplaceCase{"RemoveAll", "abcd", 0, 4, "", ""},
                                         ReplaceCase{"ReplaceRange", "a--d", 1, 2, "bc", "abcd"},
                                         ReplaceCase{"LineBreak", "abcd", 2, 0, "\r\n", "ab\r\ncd"},
                                         ReplaceCase{"IntoEmpty", "", 0, 0, "abcd", "abcd"}),
                         charcount::test_support::rowName);

TEST(Document, ReadsCharactersSlicesAndCopiesAcrossEdits)
{
    Document document;
    document.load(Text("hello world"));
    document.replace(5, 0, ",");
    document.replace(0, 1, "H");
    ASSERT_EQ(textOf(document), "Hello, world");
    EXPECT_EQ(document.at(0), 'H');
    EXPECT_EQ(document.at(5), ',');
    EXPECT_EQ(document.at(11), 'd');
    // The slice and the copy below both run across the inserted comma: bytes 4 to 7 of "Hello,
    // world" are "o, w", and the five from 3 are "lo, w".
    EXPECT_EQ(document.slice(4, 4), Text("o, w"));
    std::string copied(5, '\0');
    document.copy(3, 5, copied.data());
    EXPECT_EQ(copied, "lo, w");
}

TEST(Document, EqualsComparesLengthAndEveryByte)
{
    Document document;
    // The length is given because the text holds a NUL byte, where a bare literal would be cut
    // off.
    document.load(Text("abc\xE0\0d", 6));
    document.replace(3, 0, "x");
    EXPECT_TRUE(document.equals(std::string_view("abcx\xE0\0d", 7)));
    // The three mismatches differ in one way each: the last byte after the NUL, a text that is
    // only a prefix, and one byte too many.
    EXPECT_FALSE(document.equals(std::string_view("abcx\xE0\0e", 7)));
    EXPECT_FALSE(document.equals("abcx"));
    EXPECT_FALSE(document.equals(std::string_view("abcx\xE0\0dd", 8)));
}

TEST(Document, LoadTakesTheTextsStorageWithoutACopy)
{
    Text text(1 << 20, 'a');
    // Taken before the move, since `text` can't be relied on to hold its storage afterwards. The
    // same address in the document shows that load took the buffer over.
    const char* storage = text.data();
    Document document;
    document.load(std::move(text));
    ASSERT_EQ(document.size(), std::size_t{1} << 20);
    EXPECT_EQ(document.spanAt(0).data(), storage);
    EXPECT_EQ(document.spanAt(0).size(), std::size_t{1} << 20);
}

TEST(Document, SpansAreTheLoadedTextAndWhatWasInsertedInOrder)
{
    // Long enough to be stored apart from the Text object itself.
    Text text("first second, and long enough");
    const char* storage = text.data();
    Document document;
    document.load(std::move(text));
    document.replace(6, 0, "and ");
    EXPECT_EQ(spansOf(document), (std::vector<std::string>{"first ", "and ", "second, and long enough"}));
    EXPECT_EQ(document.spanAt(0).data(), storage);
    // The four inserted bytes push "second" from 6 to 10 in the document, yet it still lies at
    // byte 6 of the loaded storage: the edit split the text without moving it.
    EXPECT_EQ(document.spanAt(10).data(), storage + 6);
    // spanAt runs from the offset to the end of its span, and spanBefore from the start of a span
    // up to the offset. At 6, where two spans meet, spanBefore gives the one that ends there.
    EXPECT_EQ(document.spanAt(7), "nd ");
    EXPECT_EQ(document.spanBefore(8), "an");
    EXPECT_EQ(document.spanBefore(6), "first ");
}

TEST(Document, TypingAtOnePlaceGrowsOneSpan)
{
    Document document;
    document.load(Text("ab"));
    // Each view points at the loop variable, which is gone after its pass, so the document has to
    // keep its own copy of the character for the spans to read "hello" at the end.
    for (const char c : std::string("hello"))
        document.replace(document.size(), 0, std::string_view(&c, 1), charcount::memo::EditKind::Typing);
    EXPECT_EQ(spansOf(document), (std::vector<std::string>{"ab", "hello"}));
}

// The count over the stored pieces, with a match at each piece's edges, is
// the count of the same text in one piece; a needle of other than one
// character matches nothing, even where its characters meet across pieces.
TEST(Document, CountsOverItsPiecesAsOverTheTextInOnePiece)
{
    Document document;
    document.load(Text("a\r\nba"));
    document.replace(2, 0, "aab");
    document.replace(0, 0, std::string(200'000, 'a'));
    document.replace(document.size(), 0, "a");
    ASSERT_GT(spansOf(document).size(), 3u);
    const std::string text = textOf(document);
    for (const std::string_view needle : {"a", "b", "\r", "\n", "x"})
        EXPECT_EQ(document.count(needle), charcount::countCharacter(text, needle)) << needle;
    EXPECT_EQ(document.count("a"), 200'005);
    EXPECT_EQ(document.count(""), 0);
    EXPECT_EQ(document.count("\na"), 0);
    EXPECT_EQ(document.count("aa"), 0);
}

TEST(Document, LargeInsertionIsReadBack)
{
    const std::string large(200'000, 'x');
    Document document;
    document.load(Text("ab"));
    document.replace(1, 0, large);
    EXPECT_TRUE(document.equals("a" + large + "b"));
}

// `starts` holds the offset of each line's first byte, beginning with 0 even for an empty text, so
// its size is also the expected line count.
struct LinesCase {
    const char* name;
    std::string_view text;
    std::vector<std::size_t> starts;
};

void PrintTo(const LinesCase& c, std::ostream* out)
{
    *out << c.name;
}

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, StartAndHoldTheirOffsets)
{
    const LinesCase& c = GetParam();
    Document document;
    document.load(Text(c.text));
    ASSERT_EQ(document.lineCount(), c.starts.size());
    for (std::size_t line = 0; line < c.starts.size(); ++line)
        EXPECT_EQ(document.lineStart(line), c.starts[line]) << "line " << line;
    // Runs up to and including the text's size, since the end is a valid offset too.
    for (std::size_t offset = 0; offset <= c.text.size(); ++offset) {
        const auto line = std::upper_bound(c.starts.begin(), c.starts.end(), offset) - c.starts.begin() - 1;
        EXPECT_EQ(document.lineOf(offset), static_cast<std::size_t>(line)) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Document, Lines,
                         testing::Values(LinesCase{"OneLine", "abc", {0}}, LinesCase{"TwoLines", "ab\r\ncd", {0, 4}},
                                         // An offset between CR and LF, or at the end, belongs to the line it ends.
                                         LinesCase{"FinalLineBreakEndsWithAnEmptyLine", "ab\r\n", {0, 4}},
                                         LinesCase{"EmptyLines", "\r\n\r\n\r\n", {0, 2, 4, 6}},
                                         LinesCase{"Empty", "", {0}}),
                         charcount::test_support::rowName);

// Long enough for the line index's blocks, with line breaks on both sides of
// block edges and pieces from edits.
TEST(Document, LineIndexAgreesWithCountingOverManyBlocks)
{
    std::string text;
    // Line lengths cycle through 0 to 96 and every fifth line is followed by an empty one, so line
    // breaks fall at irregular offsets.
    for (std::size_t n = 0; text.size() < 600'000; ++n)
        text += std::string(n % 97, 'a') + "\r\n" + (n % 5 == 0 ? "\r\n" : "");
    Document document;
    document.load(Text(text));
    document.replace(300'000, 10, "x\r\ny");
    text.replace(300'000, 10, "x\r\ny");
    // The string must get the same edits in the same order, as each position counts in the text
    // left by the edit before. These breaks are bare LFs, which end a line without a CR.
    document.replace(70'000, 0, std::string(100'000, '\n'));
    text.insert(70'000, std::string(100'000, '\n'));

    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    ASSERT_EQ(document.lineCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); line += 97)
        EXPECT_EQ(document.lineStart(line), starts[line]) << "line " << line;
    // The stride of 97 may step over the last line, so it is checked on its own.
    EXPECT_EQ(document.lineStart(starts.size() - 1), starts.back());
    for (std::size_t offset = 0; offset <= text.size(); offset += 1009) {
        const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        EXPECT_EQ(document.lineOf(offset), static_cast<std::size_t>(line)) << "offset " << offset;
    }
}

TEST(Document, EditThatChangesNothingIsNoChange)
{
    Document document;
    int heard = 0;
    const DocumentWatching watching(document, [&](const Change&) { ++heard; });
    document.replace(0, 0, "");
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(document.canUndo());
}

} // namespace

namespace {

TEST(Change, AKeptOffsetMovesWithTheTextAfterTheChange)
{
    // 3 characters at 10 gave way to 5.
    const charcount::memo::Change change{10, 3, 5};
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0},   {10, 10}, // before the change, and at it
        {11, 10}, {12, 10}, // inside what was removed: the change's position
        {13, 15}, {20, 22}, // after it
    };
    for (const auto& [offset, expected] : cases)
        EXPECT_EQ(charcount::memo::moved(offset, change), expected) << offset;
}

} // namespace
