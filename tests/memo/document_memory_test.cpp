// What a Document holds of texts that can no longer come back, measured under
// a limit of the address space: a discarded redo step's text, and what
// snapshots keep of texts the document dropped. Posix only; not under
// AddressSanitizer, where a failed allocation ends the process.
#include "document_text.h"

#include "memo/document.h"
#include "memo/text_snapshot.h"

#include "core/text.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <new>
#include <ostream>

namespace {

using charcount::Text;
using charcount::memo::Document;
using charcount::memo::TextSnapshot;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// Larger than the undo budget, so that a load over it keeps no undo step.
constexpr std::size_t kLarge = 96 * 1024 * 1024;
static_assert(kLarge > Document::kUndoBudget);

// The process's address space now, from /proc.
long long addressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Lets the process grow by at most `room` bytes while it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(long long room)
    {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = static_cast<rlim_t>(addressSpace() + room);
        set_ = setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

// What brings in a large text, and what follows its undo.
struct UndoneCase {
    const char* name;
    std::function<void(Document&, char)> bringIn;
    std::function<void(Document&)> after;
};

void PrintTo(const UndoneCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoneText : public testing::TestWithParam<UndoneCase> {};

// Loading a large file, Ctrl+Z and another load (or a key) once kept every
// large text undone so, though no redo could bring it back any more.
TEST_P(UndoneText, IsFreedOnceNoRedoCanBringItBack)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "a failed allocation ends the process under AddressSanitizer";
    const UndoneCase& c = GetParam();
    Document document;
    document.load(Text("small"));
    // Room for two large texts at a time: the one kept for redo and a new one.
    const AddressSpaceLimit limit(static_cast<long long>(kLarge) * 5 / 2);
    ASSERT_TRUE(limit.set());
    for (char round = 'a'; round < 'e'; ++round) {
        try {
            c.bringIn(document, round);
            document.undo();
            ASSERT_TRUE(document.canRedo());
            c.after(document);
        } catch (const std::bad_alloc&) {
            FAIL() << "out of memory at round " << round;
        }
    }
    EXPECT_FALSE(document.canRedo());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Document, UndoneText,
    testing::Values(
        UndoneCase{"LoadThenLoad", [](Document& d, char c) { d.load(Text(kLarge, c)); },
                   [](Document& d) { d.load(Text("next")); }},
        UndoneCase{"LoadThenKey", [](Document& d, char c) { d.load(Text(kLarge, c)); },
                   [](Document& d) { d.replace(d.size(), 0, "x", charcount::memo::EditKind::Typing); }},
        UndoneCase{"PasteThenKey", [](Document& d, char c) { d.replace(0, 0, std::string(kLarge, c)); },
                   [](Document& d) { d.replace(d.size(), 0, "x", charcount::memo::EditKind::Typing); }}),
    charcount::test_support::rowName);
// clang-format on

struct CopyCase {
    const char* name;
    std::size_t length;
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopyOfALargeText : public testing::TestWithParam<CopyCase> {};

// Ctrl+C of four characters of a large file and a load of another once kept
// the whole first text alive for the four characters.
TEST_P(CopyOfALargeText, HoldsOnlyItsOwnTextOnceTheTextIsReplaced)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "a failed allocation ends the process under AddressSanitizer";
    const CopyCase& c = GetParam();
    Document document;
    // Room for the text, the next one, and what the copies hold of their own.
    const AddressSpaceLimit limit(static_cast<long long>(kLarge) * 34 / 10);
    ASSERT_TRUE(limit.set());
    std::vector<TextSnapshot> copies;
    try {
        for (char round = 'a'; round < 'e'; ++round) {
            Text text(kLarge, round);
            text[kLarge / 2] = 'X';
            document.load(std::move(text));
            copies.push_back(document.snapshot(kLarge / 2, c.length));
        }
    } catch (const std::bad_alloc&) {
        FAIL() << "out of memory after " << copies.size() << " copies";
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ASSERT_EQ(copies[i].size(), c.length);
        const std::string copied = textOf(copies[i]);
        EXPECT_EQ(copied.front(), 'X');
        EXPECT_EQ(copied.find_first_not_of(static_cast<char>('a' + i), 1), std::string::npos);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Document, CopyOfALargeText,
    testing::Values(CopyCase{"AFewCharacters", 4},
                    CopyCase{"AQuarterOfIt", kLarge / 4}),
    charcount::test_support::rowName);
// clang-format on

} // namespace
#endif

// A copy of the whole text shares its storage, also once it is replaced:
// copying it out would cost as much as the copy it saves.
TEST(Document, ACopyOfTheWholeTextKeepsSharingItsStorage)
{
    charcount::Text loaded(200'000, 'a');
    const char* storage = loaded.data();
    charcount::memo::Document document;
    document.load(std::move(loaded));
    const charcount::memo::TextSnapshot whole = document.snapshot(0, 200'000);
    document.load(charcount::Text(charcount::memo::Document::kUndoBudget + 1, 'b'));
    document.load(charcount::Text("small"));
    std::vector<const char*> spans;
    whole.forEachSpan([&](std::string_view span) { spans.push_back(span.data()); });
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans.front(), storage);
    EXPECT_EQ(textOf(whole), std::string(200'000, 'a'));
}

// A paste of a megabyte, its undo discarded by a key and the paste again once
// wrote into fresh memory each time, which Windows faults in page by page.
TEST(Document, APasteAfterADiscardedOneWritesIntoItsStorage)
{
    const std::string paste(1'000'000, 'p');
    charcount::memo::Document document;
    document.load(charcount::Text("small"));
    document.replace(5, 0, paste);
    const char* storage = document.spanAt(5).data();
    document.undo();
    document.replace(5, 0, "x", charcount::memo::EditKind::Typing);
    // Takes the storage if the document freed it.
    const charcount::Text elsewhere(paste.size(), 'e');
    document.replace(6, 0, paste);
    EXPECT_EQ(document.spanAt(6).data(), storage);
    EXPECT_EQ(textOf(document), "smallx" + paste);
}

// Ctrl+C of a pasted megabyte, then its undo discarded and another paste: the
// copy still holds the first paste.
TEST(Document, APasteKeepsOffTheStorageOfADiscardedOneThatACopyReads)
{
    const std::string first(1'000'000, 'f');
    charcount::memo::Document document;
    document.replace(0, 0, first);
    const charcount::memo::TextSnapshot copy = document.snapshot(0, first.size());
    document.undo();
    document.replace(0, 0, "x", charcount::memo::EditKind::Typing);
    document.replace(1, 0, std::string(first.size(), 's'));
    EXPECT_EQ(textOf(copy), first);
    EXPECT_EQ(textOf(document), "x" + std::string(first.size(), 's'));
}
