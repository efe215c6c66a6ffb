// Snapshots of a Document's text: kept without a copy, whatever the
// document does afterwards, and inserted without one.
#include "document_text.h"

#include "memo/document.h"
#include "memo/text_snapshot.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::Document;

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

// Once the document drops a buffer a snapshot uses a small part of, the
// snapshot copies out its pieces of it, in their order, around the others.
TEST(Snapshot, KeepsItsTextOnceItsPartOfADroppedBufferIsCopiedOut)
{
    Text loaded(200'000, 'a');
    for (std::size_t i = 0; i < loaded.size(); i += 7)
        loaded[i] = static_cast<char>('b' + i % 23);
    const std::string original(loaded.begin(), loaded.end());
    const char* storage = loaded.data();
    Document document;
    document.load(std::move(loaded));
    document.replace(1'000, 0, "[typed]");
    const charcount::memo::TextSnapshot snapshot = document.snapshot(990, 30);
    const std::string expected = original.substr(990, 10) + "[typed]" + original.substr(1'000, 13);
    ASSERT_EQ(textOf(snapshot), expected);
    document.load(Text(Document::kUndoBudget + 1, 'z'));
    document.load(Text("small"));
    ASSERT_FALSE(document.canUndo());
    EXPECT_EQ(textOf(snapshot), expected);
    std::vector<std::string_view> spans;
    snapshot.forEachSpan([&](std::string_view span) { spans.push_back(span); });
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NE(spans[0].data(), storage + 990); // its own copy of the 23 characters, in one piece of storage
    EXPECT_EQ(spans[0].data() + spans[0].size(), spans[2].data());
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
