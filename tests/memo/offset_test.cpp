#include "memo/offset.h"

#include "memo/document.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

using charcount::memo::kNoOffset;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;
using charcount::memo::offsetFrom;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

TEST(Offset, TheCapacityFitsAnInt)
{
    EXPECT_EQ(charcount::memo::Document::kCapacity, Offset{kIntMax});
}

struct NarrowCase {
    const char* name;
    Offset offset;
    // What it becomes as an int and as a 64-bit integer; whether each is the
    // offset itself, so that in debug builds the others fail an assertion.
    int asInt;
    bool fitsInt;
    std::int64_t asInt64;
    bool fitsInt64;
};

void PrintTo(const NarrowCase& c, std::ostream* out)
{
    *out << c.name;
}

class NarrowDeathTest : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowDeathTest, KeepsTheOffsetOrSaturatesButNeverWraps)
{
    // What does not fit fails an assertion in debug builds and is checked
    // for its saturated value in release builds.
    const NarrowCase& c = GetParam();
    if (c.fitsInt) {
        EXPECT_EQ(narrowOffset<int>(c.offset), c.asInt);
    } else {
        EXPECT_DEBUG_DEATH(EXPECT_EQ(narrowOffset<int>(c.offset), c.asInt), "too large for the integer");
    }
    if (c.fitsInt64) {
        EXPECT_EQ(narrowOffset<std::int64_t>(c.offset), c.asInt64);
    } else {
        EXPECT_DEBUG_DEATH(EXPECT_EQ(narrowOffset<std::int64_t>(c.offset), c.asInt64), "too large for the integer");
    }
}

// One row a case, as tables are laid out here.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Offset, NarrowDeathTest,
    testing::Values(NarrowCase{"Zero", 0, 0, true, 0, true},
                    NarrowCase{"One", 1, 1, true, 1, true},
                    NarrowCase{"TheCapacity", Offset{kIntMax}, kIntMax, true, kIntMax, true},
                    // A bare cast made 2^31 the int -2^31.
                    NarrowCase{"PastIntsRange", Offset{kIntMax} + 1, kIntMax, false, std::int64_t{kIntMax} + 1, true},
                    // And 2^32 + 5 the int 5, a place inside the text.
                    NarrowCase{"PastIntsRangeByMoreThanItHolds", (Offset{1} << 32) + 5, kIntMax, false,
                               (std::int64_t{1} << 32) + 5, true},
                    NarrowCase{"TheLargestInt64", Offset{kInt64Max}, kIntMax, false, kInt64Max, true},
                    // A bare cast made it -1 in either.
                    NarrowCase{"NoOffset", kNoOffset, kIntMax, false, kInt64Max, false}),
    charcount::test_support::rowName);
// clang-format on

struct FromCase {
    const char* name;
    std::int64_t value;
    Offset end;
    Offset offset;
};

void PrintTo(const FromCase& c, std::ostream* out)
{
    *out << c.name;
}

class From : public testing::TestWithParam<FromCase> {};

TEST_P(From, TakesWhatComesInIntoTheText)
{
    const FromCase& c = GetParam();
    EXPECT_EQ(offsetFrom(c.value, c.end), c.offset);
    if (c.value >= std::numeric_limits<int>::min() && c.value <= kIntMax) {
        EXPECT_EQ(offsetFrom(static_cast<int>(c.value), c.end), c.offset);
    }
}

// One row a case, as tables are laid out here.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Offset, From,
    testing::Values(FromCase{"Zero", 0, 10, 0},
                    FromCase{"Inside", 4, 10, 4},
                    FromCase{"TheEnd", 10, 10, 10},
                    FromCase{"PastTheEnd", 11, 10, 10},
                    FromCase{"IntoAnEmptyText", 3, 0, 0},
                    // -1 as an offset was the largest std::size_t.
                    FromCase{"MinusOne", -1, 10, 0},
                    FromCase{"TheSmallestInt", std::numeric_limits<int>::min(), 10, 0},
                    FromCase{"TheSmallestInt64", std::numeric_limits<std::int64_t>::min(), 10, 0},
                    FromCase{"TheCapacity", kIntMax, Offset{kIntMax}, Offset{kIntMax}},
                    FromCase{"TheLargestIntPastASmallText", kIntMax, 10, 10},
                    FromCase{"TheLargestInt64", kInt64Max, Offset{kIntMax}, Offset{kIntMax}},
                    FromCase{"IntoTheLargestText", kInt64Max, kNoOffset, Offset{kInt64Max}}),
    charcount::test_support::rowName);
// clang-format on

} // namespace
