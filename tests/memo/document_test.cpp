#include "memo/document.h"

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

std::vector<std::string> spansOf(const Document& document)
{
    std::vector<std::string> spans;
    document.forEachSpan([&](std::string_view span) { spans.emplace_back(span); });
    return spans;
}

std::string textOf(const Document& document)
{
    const Text text = document.text();
    return std::string(text.begin(), text.end());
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

struct ReplaceCase {
    const char* name;
    const char* before;
    std::size_t position;
    std::size_t removed;
    const char* inserted;
    const char* after;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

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
    [](const auto& row) { return std::string(row.param.name); });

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
    EXPECT_EQ(document.slice(4, 4), Text("o, w"));
    std::string copied(5, '\0');
    document.copy(3, 5, copied.data());
    EXPECT_EQ(copied, "lo, w");
}

TEST(Document, EqualsComparesLengthAndEveryByte)
{
    Document document;
    document.load(Text("abc\xE0\0d", 6));
    document.replace(3, 0, "x");
    EXPECT_TRUE(document.equals(std::string_view("abcx\xE0\0d", 7)));
    EXPECT_FALSE(document.equals(std::string_view("abcx\xE0\0e", 7)));
    EXPECT_FALSE(document.equals("abcx"));
    EXPECT_FALSE(document.equals(std::string_view("abcx\xE0\0dd", 8)));
}

TEST(Document, LoadTakesTheTextsStorageWithoutACopy)
{
    Text text(1 << 20, 'a');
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
    EXPECT_EQ(document.spanAt(10).data(), storage + 6);
    EXPECT_EQ(document.spanAt(7), "nd ");
    EXPECT_EQ(document.spanBefore(8), "an");
    EXPECT_EQ(document.spanBefore(6), "first ");
}

TEST(Document, TypingAtOnePlaceGrowsOneSpan)
{
    Document document;
    document.load(Text("ab"));
    for (const char c : std::string("hello"))
        document.replace(document.size(), 0, std::string_view(&c, 1), charcount::memo::EditKind::Typing);
    EXPECT_EQ(spansOf(document), (std::vector<std::string>{"ab", "hello"}));
}

TEST(Document, LargeInsertionIsReadBack)
{
    const std::string large(200'000, 'x');
    Document document;
    document.load(Text("ab"));
    document.replace(1, 0, large);
    EXPECT_TRUE(document.equals("a" + large + "b"));
}

struct LinesCase {
    const char* name;
    std::string_view text;
    std::vector<std::size_t> starts;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, StartAndHoldTheirOffsets)
{
    const LinesCase& c = GetParam();
    Document document;
    document.load(Text(c.text));
    ASSERT_EQ(document.lineCount(), c.starts.size());
    for (std::size_t line = 0; line < c.starts.size(); ++line)
        EXPECT_EQ(document.lineStart(line), c.starts[line]) << "line " << line;
    for (std::size_t offset = 0; offset <= c.text.size(); ++offset) {
        const auto line = std::upper_bound(c.starts.begin(), c.starts.end(), offset) - c.starts.begin() - 1;
        EXPECT_EQ(document.lineOf(offset), static_cast<std::size_t>(line)) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Document, Lines,
    testing::Values(LinesCase{"OneLine", "abc", {0}},
                    LinesCase{"TwoLines", "ab\r\ncd", {0, 4}},
                    // An offset between CR and LF, or at the end, belongs to the line it ends.
                    LinesCase{"FinalLineBreakEndsWithAnEmptyLine", "ab\r\n", {0, 4}},
                    LinesCase{"EmptyLines", "\r\n\r\n\r\n", {0, 2, 4, 6}},
                    LinesCase{"Empty", "", {0}}),
    [](const auto& row) { return std::string(row.param.name); });

// Long enough for the line index's blocks, with line breaks on both sides of
// block edges and pieces from edits.
TEST(Document, LineIndexAgreesWithCountingOverManyBlocks)
{
    std::string text;
    for (std::size_t n = 0; text.size() < 600'000; ++n)
        text += std::string(n % 97, 'a') + "\r\n" + (n % 5 == 0 ? "\r\n" : "");
    Document document;
    document.load(Text(text));
    document.replace(300'000, 10, "x\r\ny");
    text.replace(300'000, 10, "x\r\ny");
    document.replace(70'000, 0, std::string(100'000, '\n'));
    text.insert(70'000, std::string(100'000, '\n'));

    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    ASSERT_EQ(document.lineCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); line += 97)
        EXPECT_EQ(document.lineStart(line), starts[line]) << "line " << line;
    EXPECT_EQ(document.lineStart(starts.size() - 1), starts.back());
    for (std::size_t offset = 0; offset <= text.size(); offset += 1009) {
        const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        EXPECT_EQ(document.lineOf(offset), static_cast<std::size_t>(line)) << "offset " << offset;
    }
}

TEST(Document, ListenerHearsEveryChangeInOrder)
{
    Document document;
    std::vector<std::vector<std::size_t>> heard;
    document.setChangeListener([&](const Change& c) { heard.push_back({c.position, c.removed, c.inserted}); });
    document.load(Text("abc"));
    document.replace(1, 1, "XY");
    document.undo();
    document.redo();
    document.load(Text("z"));
    EXPECT_EQ(heard, (std::vector<std::vector<std::size_t>>{{0, 0, 3}, {1, 1, 2}, {1, 2, 1}, {1, 1, 2}, {0, 4, 1}}));
}

TEST(Document, AboutToChangeListenerHearsEachChangeWhileItsTextIsThere)
{
    Document document;
    std::vector<std::string> heard;
    document.setAboutToChangeListener([&](const Change& c) {
        const Text going = document.slice(c.position, c.removed);
        heard.push_back(std::to_string(c.position) + ":" + std::string(going.begin(), going.end()) + ":"
                        + std::to_string(c.inserted) + ":" + std::to_string(document.size()));
    });
    document.load(Text("abcdef"));
    document.replace(1, 2, "X");
    document.undo();
    document.redo();
    document.load(Text("z"));
    EXPECT_EQ(heard, (std::vector<std::string>{"0::6:0", "1:bc:1:6", "1:X:2:5", "1:bc:1:6", "0:aXdef:1:5"}));
}

TEST(Document, EditThatChangesNothingIsNoChange)
{
    Document document;
    int heard = 0;
    document.setChangeListener([&](const Change&) { ++heard; });
    document.replace(0, 0, "");
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(document.canUndo());
}

} // namespace

namespace {

struct CapacityCase {
    const char* name;
    std::size_t position;
    std::size_t removed;
    const char* inserted;
    bool refused;
};

void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.name; }

class Capacity : public testing::TestWithParam<CapacityCase> {};

// Typing, pastes and drops could once grow the text past what a count can
// count; every edit that would pass the capacity is refused whole.
TEST_P(Capacity, AnEditPastItIsRefusedWholeAndTheTextStays)
{
    const CapacityCase& c = GetParam();
    Document document(8);
    document.load(Text("abcdef"));
    if (c.refused) {
        EXPECT_THROW(document.replace(c.position, c.removed, c.inserted), charcount::memo::CapacityExceeded);
        EXPECT_EQ(textOf(document), "abcdef");
        document.undo();
        EXPECT_EQ(textOf(document), ""); // the load was the last step
    } else {
        document.replace(c.position, c.removed, c.inserted);
        EXPECT_LE(document.size(), 8u);
    }
}

INSTANTIATE_TEST_SUITE_P(Document, Capacity,
    testing::Values(CapacityCase{"UpToIt", 6, 0, "gh", false},
                    CapacityCase{"OnePast", 6, 0, "ghi", true},
                    CapacityCase{"ReplacingLessThanItAdds", 0, 1, "xyzw", true},
                    CapacityCase{"ReplacingAsMuchAsItAdds", 0, 3, "xyzwv", false},
                    CapacityCase{"FarPast", 3, 0, "0123456789", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Document, ALoadOverTheCapacityIsRefusedAndTheTextStays)
{
    Document document(4);
    document.load(Text("abcd"));
    EXPECT_THROW(document.load(Text("abcde")), charcount::memo::CapacityExceeded);
    EXPECT_EQ(textOf(document), "abcd");
    try {
        document.replace(4, 0, "e");
        FAIL() << "an edit past the capacity was made";
    } catch (const charcount::memo::CapacityExceeded& error) {
        EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
}

TEST(Document, AnEditOutsideTheTextIsRefused)
{
    Document document;
    document.load(Text("abc"));
    EXPECT_THROW(document.replace(4, 0, "x"), std::out_of_range);
    EXPECT_THROW(document.replace(2, 2, ""), std::out_of_range);
    EXPECT_EQ(textOf(document), "abc");
}

// A listener that edited while undo walked its step left the walk on a step
// that had moved; a change from inside a listener is refused.
TEST(DocumentDeathTest, AChangeFromInsideAListenerIsRefused)
{
    Document document;
    document.load(Text("abc"));
    document.replace(3, 0, "d");
    bool reentered = false;
    document.setChangeListener([&](const Change&) {
        if (!reentered) {
            reentered = true;
            document.replace(0, 0, "x");
        }
    });
    EXPECT_DEBUG_DEATH(document.undo(), "inside one of its listeners");
#ifdef NDEBUG
    EXPECT_EQ(textOf(document), "abc");
    document.setChangeListener({});
    document.redo();
    EXPECT_EQ(textOf(document), "abcd");
#endif
}

} // namespace

namespace {

#ifndef NDEBUG
// Asking past the last line break read past the text's pieces or buffer.
TEST(DocumentDeathTest, ALineBreakPastTheLastIsNeverLookedFor)
{
    Document document;
    EXPECT_DEATH(document.lineStart(1), "no line breaks");
    document.load(Text("a\r\nb"));
    document.replace(4, 0, "\r\nc");
    EXPECT_DEATH(document.lineStart(3), "fewer line breaks in the text");
    const charcount::memo::StoredBuffer buffer(Text(3 * charcount::memo::StoredBuffer::kBlock, '\n'));
    EXPECT_DEATH(buffer.nthLineBreak(5, 9, 4), "fewer line breaks in the range");
}
#endif

} // namespace

namespace {

std::string textOf(const charcount::memo::TextSnapshot& snapshot)
{
    std::string text;
    snapshot.forEachSpan([&](std::string_view span) { text += span; });
    return text;
}

// Copying a selection of a large text, or keeping what the primary selection
// offered, once copied the text.
TEST(Snapshot, KeepsItsTextWithoutACopyWhateverTheDocumentDoesAfterwards)
{
    Text loaded(200'000, 'a');
    loaded[100'000] = 'b';
    const char* storage = loaded.data();
    Document document;
    document.load(std::move(loaded));
    document.replace(0, 0, "typed ");
    const charcount::memo::TextSnapshot snapshot = document.snapshot(3, 100'010);
    ASSERT_EQ(snapshot.size(), 100'010u);
    std::vector<const char*> spans;
    snapshot.forEachSpan([&](std::string_view span) { spans.push_back(span.data()); });
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1], storage); // the loaded text itself

    const std::string expected = "ed " + std::string(100'000, 'a') + "baaaaaa";
    EXPECT_EQ(textOf(snapshot), expected);
    document.replace(0, document.size(), "gone");
    document.load(Text("other"));
    document.clearHistory();
    EXPECT_EQ(textOf(snapshot), expected);
}

TEST(Snapshot, IsInsertedWithoutACopyIntoItsDocumentOrAnother)
{
    Text loaded(100'000, 'x');
    const char* storage = loaded.data();
    Document from;
    from.load(std::move(loaded));
    const charcount::memo::TextSnapshot snapshot = from.snapshot(0, 100'000);
    from.load(Text("small"));
    from.clearHistory();

    Document into;
    into.load(Text("[]"));
    into.replaceWith(1, 0, snapshot);
    EXPECT_EQ(into.size(), 100'002u);
    EXPECT_EQ(into.spanAt(1).data(), storage);
    into.undo();
    EXPECT_EQ(textOf(into), "[]");
    into.redo();
    EXPECT_EQ(into.at(100'000), 'x');
    from.replaceWith(5, 0, snapshot);
    EXPECT_EQ(from.size(), 100'005u);

    Document small(10);
    EXPECT_THROW(small.replaceWith(0, 0, snapshot), charcount::memo::CapacityExceeded);
    EXPECT_TRUE(small.empty());
}

} // namespace

namespace {

TEST(Change, AKeptOffsetMovesWithTheTextAfterTheChange)
{
    // 3 characters at 10 gave way to 5.
    const charcount::memo::Change change{10, 3, 5};
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0}, {10, 10}, // before the change, and at it
        {11, 10}, {12, 10}, // inside what was removed: the change's position
        {13, 15}, {20, 22}, // after it
    };
    for (const auto& [offset, expected] : cases)
        EXPECT_EQ(charcount::memo::moved(offset, change), expected) << offset;
}

} // namespace
