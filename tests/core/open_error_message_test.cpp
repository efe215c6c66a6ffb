#include "core/open_error_message.h"

#include "row_name.h"

#include <gtest/gtest.h>

namespace charcount {
namespace {

struct Case {
    const char* name;
    const char* reason;
    const char* shown;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class OpenErrorMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(OpenErrorMessageTest, NamesTheFileAndEndsTheReasonWithoutPunctuation)
{
    // The fixed part ends in a space, which stays even when ". . ." is cut to nothing.
    EXPECT_EQ(openErrorMessage("/home/u/a.txt", GetParam().reason),
              std::string("Cannot open file \"/home/u/a.txt\". ") + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenErrorMessageTest,
    ::testing::Values(Case{"PlainReason", "No such file or directory", "No such file or directory"},
                      Case{"SystemTextWithPeriodAndLineBreak", "Access is denied.\r\n", "Access is denied"},
                      Case{"PeriodsAndSpacesInterleaved", "Odd . .\t. ", "Odd"},
                      Case{"ControlCharactersAtTheEnd", "Bad\x01\x1F", "Bad"},
                      Case{"PeriodsInsideKept", "Version 1.0 failed", "Version 1.0 failed"},
                      Case{"OtherPunctuationKept", "Really!", "Really!"}, Case{"NothingButPunctuation", ". . .", ""}),
    charcount::test_support::rowName);

} // namespace
} // namespace charcount
