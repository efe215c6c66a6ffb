#include "core/line_breaks.h"

#include "line_break_rule.h"
#include "text_comparison.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace charcount {
namespace {

using test_support::Breaks;
using test_support::normalisedByTheRule;
using test_support::randomText;
using test_support::repeated;
using test_support::sameText;

// Normalises `text` cut into pieces of the given sizes (the last one repeated
// to the end), keeping the pieces that need no change as they are, and checks
// that each piece grows by what growth() said.
std::string normaliseInPieces(std::string_view text, std::vector<std::size_t> sizes)
{
    LineBreakNormaliser normaliser;
    std::string result;
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::string_view piece = text.substr(at, sizes[std::min(i, sizes.size() - 1)]);
        at += piece.size();
        const std::size_t growth = normaliser.growth(piece);
        if (growth == 0) {
            normaliser.keep(piece);
            result += piece;
        } else {
            std::string out(piece.size() + growth, '?');
            const char* end = normaliser.normalise(piece, out.data());
            EXPECT_EQ(end, out.data() + out.size()) << "growth " << growth << " of a piece at " << at - piece.size();
            result += out;
        }
    }
    result += normaliser.finish();
    return result;
}

// The length of `text` once normalised, measured in pieces as normaliseInPieces cuts it.
std::size_t measuredInPieces(std::string_view text, std::vector<std::size_t> sizes)
{
    LineBreakNormaliser normaliser;
    std::size_t length = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::string_view piece = text.substr(at, sizes[std::min(i, sizes.size() - 1)]);
        at += piece.size();
        length += normaliser.measure(piece);
    }
    return length + normaliser.finish().size();
}

struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class LineBreakNormaliserTest : public ::testing::TestWithParam<Case> {};

TEST_P(LineBreakNormaliserTest, GivesCrLfWholeAndInAnyPieces)
{
    const Case& c = GetParam();
    EXPECT_TRUE(sameText(normaliseInPieces(c.text, {c.text.size() + 1}), c.expected)) << "in one piece";
    EXPECT_TRUE(sameText(normaliseInPieces(c.text, {1}), c.expected)) << "one character a piece";
    EXPECT_TRUE(sameText(normaliseInPieces(c.text, {5, 3, 16, 17}), c.expected)) << "pieces of 5, 3, 16, 17...";
    // Every split of short texts; some hundreds spread over long ones.
    const std::size_t every = std::max<std::size_t>(1, c.text.size() / 300);
    for (std::size_t split = 1; split < c.text.size(); split += every)
        ASSERT_TRUE(sameText(normaliseInPieces(c.text, {split, c.text.size()}), c.expected)) << "split at " << split;
}

const std::string kLongLine(40, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakNormaliserTest,
    ::testing::Values(Case{"Empty", "", ""}, Case{"NoBreak", "abc", "abc"}, Case{"LoneLf", "a\nb", "a\r\nb"},
                      Case{"LoneCr", "a\rb", "a\r\nb"}, Case{"CrLfStays", "a\r\nb", "a\r\nb"},
                      Case{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
                      Case{"CrCrLfIsTwoBreaks", "a\r\r\nb", "a\r\n\r\nb"}, Case{"TrailingLfKept", "a\n", "a\r\n"},
                      Case{"TrailingCrKept", "a\r", "a\r\n"}, Case{"TrailingCrLfKept", "a\r\n", "a\r\n"},
                      Case{"OnlyBreaks", "\n\n\r\r\r\n", "\r\n\r\n\r\n\r\n\r\n"},
                      Case{"BreaksAcrossVectorWidths",
                           kLongLine + "\n" + kLongLine + "\r" + kLongLine + "\r\n" + kLongLine,
                           kLongLine + "\r\n" + kLongLine + "\r\n" + kLongLine + "\r\n" + kLongLine},
                      // More lone breaks than one byte per vector lane can count.
                      Case{"ThousandsOfLoneLfs", repeated("\n", 20000), repeated("\r\n", 20000)},
                      Case{"ThousandsOfLoneCrs", repeated("\r", 20000), repeated("\r\n", 20000)},
                      Case{"ThousandsOfLfCr", repeated("\n\r", 10000), repeated("\r\n", 10001)},
                      Case{"ThousandsOfCrLf", repeated("ab\r\n", 5000), repeated("ab\r\n", 5000)}),
    charcount::test_support::rowName);

TEST(LineBreakNormaliser, ChangesNoOtherByteValue)
{
    std::string all;
    for (int code = 0; code < 256; ++code)
        if (code != '\r' && code != '\n')
            all += static_cast<char>(code);
    EXPECT_TRUE(sameText(normaliseInPieces(all, {7}), all));
}

// The sizes of the pieces that cut `text` just after each CR.
std::vector<std::size_t> piecesEndingAtEachCr(std::string_view text)
{
    std::vector<std::size_t> sizes;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r') {
            sizes.push_back(i + 1 - start);
            start = i + 1;
        }
    sizes.push_back(text.size() + 1);
    return sizes;
}

// Random texts of each kind of break at densities from none to every
// character, read in random pieces (from one character to several vector
// widths, now and then a large one) and in pieces that each end in a CR.
TEST(LineBreakNormaliser, MatchesThePlainRuleOnRandomTextsInAnyPieces)
{
    std::mt19937 random(14);
    std::uniform_int_distribution<std::size_t> textSize(0, 3000);
    std::uniform_int_distribution<std::size_t> pieceSize(1, 100);
    for (const Breaks breaks : {Breaks::LfOnly, Breaks::CrOnly, Breaks::CrLfPairs, Breaks::AnyMix})
        for (const double density : {0.0, 0.01, 0.1, 0.3, 0.5, 0.9, 1.0})
            for (int round = 0; round < 12; ++round) {
                const std::size_t size = round == 0 ? 70'000 : textSize(random);
                const std::string text = randomText(size, density, breaks, random);
                const std::string expected = normalisedByTheRule(text);
                std::vector<std::size_t> sizes;
                for (int piece = 0; piece < 200; ++piece)
                    sizes.push_back(piece % 50 == 49 ? 4096 : pieceSize(random));
                const auto where = [&] {
                    return ::testing::Message()
                           << "size " << size << ", density " << density << ", kind " << static_cast<int>(breaks);
                };
                ASSERT_TRUE(sameText(normaliseInPieces(text, sizes), expected)) << where() << ", random pieces";
                ASSERT_EQ(measuredInPieces(text, sizes), expected.size()) << where() << ", measured in random pieces";
                ASSERT_TRUE(sameText(normaliseInPieces(text, piecesEndingAtEachCr(text)), expected))
                    << where() << ", pieces ending in CR";
            }
}

} // namespace
} // namespace charcount
