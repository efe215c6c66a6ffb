#include "document_text.h"

#include "memo/char_classes.h"
#include "memo/document.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::Document;
using charcount::memo::EditKind;

// Types `keys` one by one at the end, a '\n' standing for Enter (CR LF).
void typeAtEnd(Document& document, std::string_view keys)
{
    // Enter goes in as one edit of two characters, so CR and LF are never separate keystrokes.
    for (const char key : keys)
        document.replace(document.size(), 0, key == '\n' ? std::string_view("\r\n") : std::string_view(&key, 1),
                         EditKind::Typing);
}

// What one undo takes back: the text it leaves and where it puts the caret.
struct UndoneTo {
    const char* text;
    std::size_t caret;
};

// Edits, then the undos that take them back to where the document started,
// one row each: which edits make one step.
struct GroupingCase {
    const char* name;
    void (*edit)(Document&);
    std::vector<UndoneTo> undos;
};

void PrintTo(const GroupingCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoGrouping : public testing::TestWithParam<GroupingCase> {};

TEST_P(UndoGrouping, EachUndoTakesBackOneStepAndRedoBringsAllBack)
{
    const GroupingCase& c = GetParam();
    Document document;
    c.edit(document);
    const std::string edited = textOf(document);
    for (const UndoneTo& undone : c.undos) {
        ASSERT_TRUE(document.canUndo()) << "before " << undone.text;
        EXPECT_EQ(document.undo(), undone.caret) << undone.text;
        EXPECT_EQ(textOf(document), undone.text);
    }
    EXPECT_FALSE(document.canUndo());
    while (document.canRedo())
        document.redo();
    EXPECT_EQ(textOf(document), edited);
}

INSTANTIATE_TEST_SUITE_P(Document, UndoGrouping,
                         testing::Values(GroupingCase{"TypingIsUndoneWordByWord",
                                                      [](Document& d) { typeAtEnd(d, "hello big\nworld"); },
                                                      {{"hello big\r\n", 11}, {"hello ", 6}, {"", 0}}},
                                         GroupingCase{"TypingElsewhereStartsANewStep",
                                                      [](Document& d) {
                                                          typeAtEnd(d, "abc");
                                                          d.replace(0, 0, "x", EditKind::Typing);
                                                      },
                                                      {{"abc", 0}, {"", 0}}},
                                         GroupingCase{"TypingAfterAnotherEditStartsANewStep",
                                                      [](Document& d) {
                                                          typeAtEnd(d, "ab");
                                                          d.replace(2, 0, "--");
                                                          typeAtEnd(d, "cd");
                                                      },
                                                      {{"ab--", 4}, {"ab", 2}, {"", 0}}},
                                         GroupingCase{"TypingAfterAnUndoStartsANewStep",
                                                      [](Document& d) {
                                                          typeAtEnd(d, "ab cd");
                                                          d.undo();
                                                          typeAtEnd(d, "ef");
                                                      },
                                                      {{"ab ", 3}, {"", 0}}},
                                         GroupingCase{"BackspacesInARowAreOneStep",
                                                      [](Document& d) {
                                                          d.load(Text("abcdef"));
                                                          for (std::size_t at = 5; at >= 3; --at)
                                                              d.replace(at, 1, {}, EditKind::Typing);
                                                      },
                                                      {{"abcdef", 6}, {"", 0}}},
                                         GroupingCase{"DeletesInARowAreOneStep",
                                                      [](Document& d) {
                                                          d.load(Text("abcdef"));
                                                          for (int n = 0; n < 3; ++n)
                                                              d.replace(1, 1, {}, EditKind::Typing);
                                                      },
                                                      {{"abcdef", 4}, {"", 0}}},
                                         GroupingCase{"TypingOverASelectionIsOneStepWithWhatFollows",
                                                      [](Document& d) {
                                                          d.load(Text("a big cat"));
                                                          d.replace(2, 3, "s", EditKind::Typing);
                                                          d.replace(3, 0, "m", EditKind::Typing);
                                                      },
                                                      {{"a big cat", 5}, {"", 0}}}),
                         charcount::test_support::rowName);

// Whether a letter typed after `before` starts a step of its own: after
// a space or a line break, as the word moves see them, and nowhere else.
struct WordStartCase {
    const char* name;
    char before; // '\n' stands for Enter (CR LF)
    bool startsAStep;
};

void PrintTo(const WordStartCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypingAfter : public testing::TestWithParam<WordStartCase> {};

TEST_P(TypingAfter, StartsAStepAfterASpaceOfTheWordClasses)
{
    const WordStartCase& c = GetParam();
    Document document;
    typeAtEnd(document, std::string{'w', c.before, 'x'});
    document.undo();
    const std::string before = c.before == '\n' ? "\r\n" : std::string(1, c.before);
    EXPECT_EQ(textOf(document), c.startsAStep ? "w" + before : "");
    EXPECT_EQ(c.startsAStep, charcount::memo::classOf(c.before) != charcount::memo::CharClass::Word
                                 && charcount::memo::classOf(c.before) != charcount::memo::CharClass::Sign);
}

INSTANTIATE_TEST_SUITE_P(Document, TypingAfter,
                         testing::Values(WordStartCase{"Space", ' ', true}, WordStartCase{"Tab", '\t', true},
                                         WordStartCase{"VerticalTab", '\x0B', true},
                                         WordStartCase{"FormFeed", '\x0C', true},
                                         WordStartCase{"NoBreakSpace", '\xA0', true},
                                         WordStartCase{"Enter", '\n', true}, WordStartCase{"Letter", 'a', false},
                                         WordStartCase{"CyrillicLetter", '\xE0', false},
                                         WordStartCase{"Sign", '.', false}, WordStartCase{"Ellipsis", '\x85', false},
                                         WordStartCase{"ControlCharacter", '\x1C', false}),
                         charcount::test_support::rowName);

TEST(Undo, StepUndoesEverythingBetweenItsEnds)
{
    Document document;
    document.load(Text("drag this"));
    document.beginStep();
    document.replace(5, 4, "");
    document.beginStep(); // a nested step counts as the outer one
    document.replace(0, 0, "this ");
    document.endStep();
    document.endStep();
    ASSERT_EQ(textOf(document), "this drag ");
    // Undo runs the edits backwards and ends with the removal at 5, whose four characters come
    // back up to 9. Redo ends with the insertion at 0, five characters long, hence 5.
    EXPECT_EQ(document.undo(), 9u);
    EXPECT_EQ(textOf(document), "drag this");
    EXPECT_EQ(document.redo(), 5u);
    EXPECT_EQ(textOf(document), "this drag ");
}

TEST(Undo, EntryAndItsFixAreOneStep)
{
    Document document;
    document.load(Text("ab"));
    document.beginStep();
    document.replace(1, 0, "xyz", EditKind::Typing);
    // The two edits differ in kind and the second lands inside the first, so it is the enclosing
    // step that holds them together.
    document.replace(2, 1, "?");
    document.endStep();
    ASSERT_EQ(textOf(document), "ax?zb");
    document.undo();
    EXPECT_EQ(textOf(document), "ab");
    EXPECT_TRUE(document.canUndo()); // the load
}

struct CaretCase {
    const char* name;
    std::size_t position;
    std::size_t removed;
    const char* inserted;
    EditKind kind;
    std::size_t afterUndo; // the end of what came back, or where text went
    std::size_t afterRedo;
};

void PrintTo(const CaretCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoCaret : public testing::TestWithParam<CaretCase> {};

TEST_P(UndoCaret, GoesWhereTheStepChangedTheText)
{
    const CaretCase& c = GetParam();
    Document document;
    document.load(Text("0123456789"));
    document.replace(c.position, c.removed, c.inserted, c.kind);
    EXPECT_EQ(document.undo(), c.afterUndo);
    EXPECT_EQ(document.redo(), c.afterRedo);
}

INSTANTIATE_TEST_SUITE_P(Document, UndoCaret,
                         testing::Values(CaretCase{"Insertion", 3, 0, "abc", EditKind::Other, 3, 6},
                                         CaretCase{"Removal", 3, 4, "", EditKind::Other, 7, 3},
                                         CaretCase{"Backspace", 3, 1, "", EditKind::Other, 4, 3},
                                         // Once after what came back, one character late.
                                         CaretCase{"ForwardDelete", 3, 1, "", EditKind::ForwardDelete, 3, 3},
                                         CaretCase{"Replacement", 2, 3, "x", EditKind::Other, 5, 3}),
                         charcount::test_support::rowName);

TEST(Undo, NewEditDropsWhatCouldBeRedone)
{
    Document document;
    document.load(Text("abc"));
    document.replace(0, 1, "");
    document.undo();
    ASSERT_TRUE(document.canRedo());
    document.replace(3, 0, "d");
    EXPECT_FALSE(document.canRedo());
}

TEST(Undo, UndoneTextComesBackFromTheLoadedBufferWithoutACopy)
{
    Text text(100'000, 'a');
    // Taken before the move, to show later that undo points back into this very buffer, as a
    // single span.
    const char* storage = text.data();
    Document document;
    document.load(std::move(text));
    document.replace(0, 100'000, "b");
    document.undo();
    EXPECT_EQ(document.spanAt(0).data(), storage);
    EXPECT_EQ(document.spanAt(0).size(), 100'000u);
}

TEST(Undo, LoadIsOneStep)
{
    Document document;
    document.load(Text("first"));
    document.replace(5, 0, "!");
    document.load(Text("second"));
    // Undoing a load returns the end of the text that came back, 6 for "first!".
    EXPECT_EQ(document.undo(), 6u);
    EXPECT_EQ(textOf(document), "first!");
    document.undo();
    EXPECT_EQ(textOf(document), "first");
    document.redo();
    document.redo();
    EXPECT_EQ(textOf(document), "second");
}

TEST(Undo, AnUndoneLoadPutsTheCaretBackWhereItWasGiven)
{
    Document document;
    document.load(Text("first text"));
    document.load(Text("second"), 3);
    EXPECT_EQ(document.undo(), 3u);
    EXPECT_EQ(textOf(document), "first text");
    EXPECT_EQ(document.redo(), 6u);
}

TEST(Undo, LoadOverTheLargestUndoableTextStaysUndoable)
{
    Document document;
    // Exactly the budget still counts as undoable; one character more, as in the next test, does
    // not.
    document.load(Text(Document::kUndoBudget, 'a'));
    document.load(Text("small"));
    ASSERT_TRUE(document.canUndo());
    document.undo();
    EXPECT_EQ(document.size(), Document::kUndoBudget);
}

// So that repeated loads of big files never hold several texts in memory.
TEST(Undo, LoadOverALargerTextClearsTheHistory)
{
    Document document;
    document.load(Text("earlier"));
    document.load(Text(Document::kUndoBudget + 1, 'a'));
    // The length stays one over the budget, and the edit leaves a step that the next load must
    // clear.
    document.replace(0, 1, "b");
    document.load(Text("small"));
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    EXPECT_TRUE(document.equals("small"));
}

// Six loads of 60 MiB once held all six for undo.
TEST(Undo, LoadsKeepNoMoreThanTheBudgetOfReplacedTextOldestDroppedFirst)
{
    // Two such texts together exceed the budget and one alone fits, so only the latest replaced
    // text can be kept.
    const std::size_t size = Document::kUndoBudget / 2 + 1;
    Document document;
    document.load(Text(size, 'a'));
    document.load(Text(size, 'b'));
    document.load(Text(size, 'c'));
    ASSERT_TRUE(document.canUndo());
    document.undo();
    EXPECT_EQ(document.at(0), 'b');
    EXPECT_FALSE(document.canUndo()); // the load of 'a' and what it replaced went
    document.redo();
    EXPECT_EQ(document.at(0), 'c');
}

TEST(Undo, TheLatestEditStaysUndoableWhateverItHolds)
{
    Document document;
    document.load(Text("small"));
    document.load(Text(Document::kUndoBudget + 1, 'a'));
    // Unlike a load, an edit that removes more than the whole budget keeps its own step and gives
    // up the older ones.
    document.replace(0, document.size(), "gone");
    ASSERT_TRUE(document.canUndo());
    document.undo();
    EXPECT_EQ(document.size(), Document::kUndoBudget + 1);
    EXPECT_FALSE(document.canUndo()); // older steps went to keep it
}

TEST(Undo, ClearHistoryKeepsTheText)
{
    Document document;
    document.load(Text("abc"));
    typeAtEnd(document, "de");
    // Leaves a step to redo as well as the load to undo, so that clearing is tested in both
    // directions.
    document.undo();
    document.clearHistory();
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    EXPECT_TRUE(document.equals("abc"));
    typeAtEnd(document, "x");
    EXPECT_TRUE(document.equals("abcx"));
}

} // namespace
