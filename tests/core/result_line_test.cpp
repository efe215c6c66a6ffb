#include "core/result_line.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace charcount {
namespace {

// "текст содержит " and " символов " in Windows-1251, written as bytes so that
// the test does not depend on how its own source is encoded.
constexpr std::string_view kTextContains = "\xF2\xE5\xEA\xF1\xF2 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 ";
constexpr std::string_view kCharacters = " \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 ";
// Guards the escapes above: a hex escape swallows every hex digit after it, so a slip would change
// the length. The counts are 5 + 1 + 8 + 1 = 15 and 1 + 8 + 1 = 10.
static_assert(kTextContains.size() == 15 && kCharacters.size() == 10);

struct ResultLineCase {
    const char* name;
    Count count;
    std::string needle;
    std::string digits;
};

void PrintTo(const ResultLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResultLine : public testing::TestWithParam<ResultLineCase> {};

TEST_P(ResultLine, IsTheTwoLiteralsAroundTheDecimalCountThenTheNeedle)
{
    const auto& c = GetParam();
    const std::string expected = std::string(kTextContains) + c.digits + std::string(kCharacters) + c.needle;
    // Built from iterators, so a zero byte in the needle does not cut the expected text short.
    EXPECT_EQ(resultLine(c.count, c.needle), Text(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultLine,
                         testing::Values(ResultLineCase{"SeventeenSmallCyrillicA", 17, "\xE0", "17"},
                                         ResultLineCase{"ZeroForEmptyNeedleEndsWithTheSpace", 0, "", "0"},
                                         ResultLineCase{"TwoCharacterNeedleShownWhole", 0, "ab", "0"},
                                         ResultLineCase{"OneStillSaysCharactersPlural", 1, "x", "1"},
                                         ResultLineCase{"NoGroupingForLargeCounts", 1234567, " ", "1234567"},
                                         ResultLineCase{"LargestCount", std::numeric_limits<Count>::max(), "\xFF",
                                                        "2147483647"},
                                         ResultLineCase{"NeedleBytesUnchanged", 3, std::string("\x98\0\r\n&", 5), "3"}),
                         charcount::test_support::rowName);

TEST(ResultLineLiterals, AreFifteenAndTenCharactersOfWindows1251)
{
    // The count takes one character, at index 15, so the second literal runs from 16 to the end.
    const Text line = resultLine(0, "");
    ASSERT_EQ(line.size(), 15u + 1u + 10u);
    EXPECT_EQ(std::string_view(line).substr(0, 15), kTextContains);
    EXPECT_EQ(std::string_view(line).substr(16), kCharacters);
}

} // namespace
} // namespace charcount
