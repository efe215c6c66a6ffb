#include "core/load_text_file.h"

#include "line_break_rule.h"
#include "load_result.h"
#include "temp_folder.h"
#include "text_comparison.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace charcount {
namespace {

using test_support::kNoLimit;
using test_support::loadError;
using test_support::repeated;
using test_support::sameText;
using test_support::TempFolder;

std::string loaded(const TempFolder& folder, std::string_view content, std::size_t capacity = kNoLimit)
{
    return std::string(loadTextFile(folder.write("file.txt", content), capacity));
}

struct Case {
    const char* name;
    std::string content;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class LoadedTextTest : public ::testing::TestWithParam<Case> {
protected:
    TempFolder folder_;
};

TEST_P(LoadedTextTest, IsTheFileWithCrLfBreaksUpToTheFirstZero)
{
    EXPECT_TRUE(sameText(loaded(folder_, GetParam().content), GetParam().expected));
}

// Every code but 0, in order; LF after 9 and CR before 14 are lone breaks.
std::string codes1To255()
{
    std::string codes;
    for (int code = 1; code < 256; ++code)
        codes += static_cast<char>(code);
    return codes;
}
std::string codes1To255Normalised()
{
    std::string codes = codes1To255();
    codes.replace(9, 1, "\r\n");  // LF, code 10, after code 9
    codes.replace(13, 1, "\r\n"); // CR, code 13, before code 14
    return codes;
}

// Large enough to be read in several pieces; a break is split across every
// boundary between pieces of any even size.
const std::size_t kManyPieces = 600'000;

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedTextTest,
    ::testing::Values(
        Case{"EmptyFile", "", ""}, Case{"LfLines", "one\ntwo\n", "one\r\ntwo\r\n"},
        Case{"CrLines", "one\rtwo\r", "one\r\ntwo\r\n"}, Case{"CrLfLinesUnchanged", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        Case{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"}, Case{"CrCrLfIsTwoBreaks", "a\r\r\nb", "a\r\n\r\nb"},
        Case{"ZeroByteEndsTheText", std::string("ab\0cd", 5), "ab"}, Case{"ZeroByteFirst", std::string("\0ab", 3), ""},
        Case{"LoneCrBeforeZeroByte", std::string("a\r\0\n", 4), "a\r\n"},
        Case{"EveryCodeButZero", codes1To255(), codes1To255Normalised()},
        Case{"CrLfSplitAcrossPieces", "x" + repeated("\r\n", kManyPieces), "x" + repeated("\r\n", kManyPieces)},
        Case{"LfCrSplitAcrossPieces", repeated("\n\r", kManyPieces), repeated("\r\n", kManyPieces + 1)},
        Case{"LoneLfsOverManyPieces", repeated("\n", kManyPieces), repeated("\r\n", kManyPieces)},
        Case{"LoneCrsOverManyPieces", repeated("\r", kManyPieces), repeated("\r\n", kManyPieces)},
        Case{"OneLoneLfAmongCrLfPieces",
             repeated("ab\r\n", kManyPieces / 4) + "\n" + repeated("cd\r\n", kManyPieces / 4),
             repeated("ab\r\n", kManyPieces / 4) + "\r\n" + repeated("cd\r\n", kManyPieces / 4)},
        Case{"ZeroByteAfterManyPieces", repeated("a", kManyPieces) + std::string(1, '\0') + "b",
             repeated("a", kManyPieces)}),
    charcount::test_support::rowName);

// Regression: a CR that ends a piece kept as read, followed by a piece that
// needs changes, lost its LF when the loader switched to normalising. The
// piece size is the loader's own, so each power of two that could be it gets
// a file with a lone CR just before that boundary.
TEST(LoadTextFile, LoneCrEndingAPieceKeptAsReadGetsItsLf)
{
    const TempFolder folder;
    for (std::size_t boundary = 4096; boundary <= 4096 * 1024; boundary *= 2) {
        const std::string unchanged = repeated("ab\r\n", boundary / 4 - 1) + "abc";
        const std::string text = loaded(folder, unchanged + "\rxy");
        EXPECT_TRUE(sameText(text, unchanged + "\r\nxy")) << "lone CR at " << boundary - 1;
    }
}

struct CapacityCase {
    const char* name;
    std::string content;
    std::size_t capacity;
    bool fits;
};

void PrintTo(const CapacityCase& c, std::ostream* out)
{
    *out << c.name;
}

class CapacityTest : public ::testing::TestWithParam<CapacityCase> {
protected:
    TempFolder folder_;
};

TEST_P(CapacityTest, TextLongerThanTheCapacityIsRefused)
{
    const CapacityCase& c = GetParam();
    const std::filesystem::path file = folder_.write("file.txt", c.content);
    if (c.fits)
        EXPECT_EQ(loadTextFile(file, c.capacity).size(), c.capacity);
    else
        EXPECT_EQ(loadError(file, c.capacity), "Text exceeds memo capacity");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapacityTest,
    ::testing::Values(
        CapacityCase{"ExactlyFull", "abcd", 4, true}, CapacityCase{"OneOver", "abcde", 4, false},
        CapacityCase{"NothingFitsInZero", "a", 0, false}, CapacityCase{"EmptyFitsInZero", "", 0, true},
        CapacityCase{"LineBreakFillsIt", "ab\n", 4, true}, CapacityCase{"LineBreakMakesItOver", "abc\n", 4, false},
        CapacityCase{"FinalLoneCrMakesItOver", "abc\r", 4, false},
        CapacityCase{"ZeroByteCutsItToFit", std::string("abcd\0ef", 7), 4, true},
        CapacityCase{"LargeFileExactlyFull", repeated("a\n", 300'000), 900'000, true},
        CapacityCase{"LargeFileOneOver", repeated("a\n", 300'000) + "a", 900'000, false},
        // Files larger than the capacity, whose text a zero byte may cut short enough.
        CapacityCase{"ZeroJustPastTheCapacityIsOver", repeated("a", 1000) + std::string(1, '\0') + "b", 999, false},
        CapacityCase{"ZeroCutsALargeFileToFitExactly",
                     repeated("a\n", 300'000) + std::string(1, '\0') + repeated("b", 600'000), 900'000, true},
        CapacityCase{"LineBreaksBeforeTheZeroMakeItOver",
                     repeated("a\n", 300'000) + std::string(1, '\0') + repeated("b", 600'000), 899'999, false},
        CapacityCase{"LoneCrBeforeTheZeroFitsWithItsLf", std::string("abc\r\0xyzuvw", 11), 5, true},
        CapacityCase{"LoneCrBeforeTheZeroMakesItOver", std::string("abc\r\0xyzuvw", 11), 4, false}),
    charcount::test_support::rowName);

// A file larger than the capacity is measured first and then read again up
// to its first zero byte: the text is the same as for a load without a limit.
TEST(LoadTextFile, FileOverTheCapacityCutByAZeroGivesItsTextBeforeTheZero)
{
    const TempFolder folder;
    const std::string before = repeated("ab\n\r\r\n", 100'000);
    const std::string content = before + std::string(1, '\0') + repeated("cd\n", 200'000);
    const std::string expected = repeated("ab\r\n\r\n\r\n", 100'000);
    EXPECT_TRUE(sameText(loaded(folder, content, expected.size()), expected));
}

// Random files, dense with line breaks or not, with a zero byte or none, each
// loaded with capacities about its text's length and about its own size (at
// and under which it is measured before it is read), against the plain rule.
TEST(LoadTextFile, AgreesWithThePlainRuleAtCapacitiesAboutTheTextAndTheFile)
{
    const TempFolder folder;
    std::mt19937 random(2311);
    std::uniform_int_distribution<std::size_t> fileSize(0, 700'000);
    for (const test_support::Breaks breaks :
         {test_support::Breaks::LfOnly, test_support::Breaks::CrOnly, test_support::Breaks::AnyMix})
        for (const double density : {0.01, 0.5, 1.0})
            for (const bool withZero : {false, true}) {
                std::string content = test_support::randomText(fileSize(random), density, breaks, random);
                std::replace(content.begin(), content.end(), '\0', 'z');
                if (withZero && !content.empty()) // in the second half, past the first pieces
                    content[std::uniform_int_distribution<std::size_t>(content.size() / 2,
                                                                       content.size() - 1)(random)] = '\0';
                const std::string text = test_support::normalisedByTheRule(content.substr(0, content.find('\0')));
                const std::filesystem::path file = folder.write("file.txt", content);
                for (const std::size_t about : {text.size(), content.size()})
                    for (const std::size_t above : {0, 1, 2}) {
                        if (about + above == 0)
                            continue;
                        const std::size_t capacity = about + above - 1;
                        const auto where = [&] {
                            return ::testing::Message() << "file of " << content.size() << ", text of " << text.size()
                                                        << ", capacity " << capacity << ", density " << density;
                        };
                        if (text.size() <= capacity)
                            ASSERT_TRUE(sameText(std::string(loadTextFile(file, capacity)), text)) << where();
                        else
                            ASSERT_EQ(loadError(file, capacity), "Text exceeds memo capacity") << where();
                    }
            }
}

} // namespace
} // namespace charcount
