// What a Document refuses: an edit or a load past its capacity, an edit
// outside the text, a change from inside its own watchers, a line break
// asked for past the last.
#include "document_text.h"

#include "memo/document.h"
#include "memo/stored_buffer.h"

#include "core/text.h"

#include "document_watching.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using charcount::Text;
using charcount::memo::Change;
using charcount::memo::Document;
using charcount::test_support::DocumentWatching;

struct CapacityCase {
    const char* name;
    std::size_t position;
    std::size_t removed;
    const char* inserted;
    bool refused;
};

void PrintTo(const CapacityCase& c, std::ostream* out)
{
    *out << c.name;
}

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

// One row a case, as tables are laid out here.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Document, Capacity,
    testing::Values(CapacityCase{"UpToIt", 6, 0, "gh", false},
                    CapacityCase{"OnePast", 6, 0, "ghi", true},
                    CapacityCase{"ReplacingLessThanItAdds", 0, 1, "xyzw", true},
                    CapacityCase{"ReplacingAsMuchAsItAdds", 0, 3, "xyzwv", false},
                    CapacityCase{"FarPast", 3, 0, "0123456789", true}),
    charcount::test_support::rowName);
// clang-format on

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

// A watcher that edited while undo walked its step left the walk on a step
// that had moved; a change from inside a watcher is refused.
TEST(DocumentDeathTest, AChangeFromInsideAWatcherIsRefused)
{
    Document document;
    document.load(Text("abc"));
    document.replace(3, 0, "d");
    bool reentered = false;
    std::optional<DocumentWatching> watching(std::in_place, document, [&](const Change&) {
        if (!reentered) {
            reentered = true;
            document.replace(0, 0, "x");
        }
    });
    EXPECT_DEBUG_DEATH(document.undo(), "inside one of its watchers");
#ifdef NDEBUG
    EXPECT_EQ(textOf(document), "abc");
    watching.reset();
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
