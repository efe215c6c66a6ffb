// The storage of a dropped large buffer, kept for the next large paste: which
// buffers it keeps and which pastes it takes.
#include "memo/spare_storage.h"
#include "memo/stored_buffer.h"

#include "core/text.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using charcount::Text;
using charcount::memo::Offset;
using charcount::memo::SpareStorage;
using charcount::memo::StoredBuffer;

constexpr Offset kMiB = 1024 * 1024;

struct SpareCase {
    const char* name;
    Offset dropped; // the size of the paste whose buffer is dropped
    bool shared;    // a snapshot still reads it
    Offset next;    // the size of the next paste
    bool reused;    // the next paste is in the dropped one's storage
};

void PrintTo(const SpareCase& c, std::ostream* out)
{
    *out << c.name;
}

class Spare : public testing::TestWithParam<SpareCase> {};

TEST_P(Spare, TakesTheNextPasteOnlyWhereItFitsAndNoOneReadsIt)
{
    const SpareCase& c = GetParam();
    SpareStorage spare;
    std::shared_ptr<StoredBuffer> dropped = spare.store(std::string(c.dropped, 'a'));
    const char* storage = dropped->data();
    const std::shared_ptr<StoredBuffer> reader = c.shared ? dropped : nullptr;
    spare.keep(std::move(dropped));
    // Takes the storage if it was freed, so that the next paste cannot land
    // there by chance.
    const Text elsewhere(c.dropped, 'x');
    const std::shared_ptr<StoredBuffer> next = spare.store(std::string(c.next, 'b'));
    EXPECT_EQ(next->data() == storage, c.reused);
    EXPECT_EQ(std::string_view(next->data(), next->size()), std::string(c.next, 'b'));
    if (reader) {
        EXPECT_EQ(std::string_view(reader->data(), reader->size()), std::string(c.dropped, 'a'));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SpareStorage, Spare,
    testing::Values(
        SpareCase{"TheSameSizeAgain", kMiB, false, kMiB, true},
        SpareCase{"ALittleSmaller", kMiB, false, kMiB * 3 / 4, true},
        SpareCase{"UpToTheLimit", SpareStorage::kLimit - 1, false, SpareStorage::kLimit - 1, true},
        SpareCase{"ReadByASnapshot", kMiB, true, kMiB, false},
        SpareCase{"LessThanHalfOfIt", kMiB, false, kMiB / 2 - 1, false},
        SpareCase{"LargerThanIt", kMiB, false, kMiB + 1, false},
        SpareCase{"OverTheLimit", SpareStorage::kLimit + 1, false, SpareStorage::kLimit + 1, false},
        SpareCase{"TheAppendBuffersSize", StoredBuffer::kBlock, false, StoredBuffer::kBlock, false}),
    charcount::test_support::rowName);
// clang-format on

} // namespace
