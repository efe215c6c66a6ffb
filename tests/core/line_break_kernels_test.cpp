#include "core/line_break_kernels.h"

#include "line_break_rule.h"
#include "text_comparison.h"

#include "kernel_names.h"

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
using test_support::sameText;

class LineBreakKernel : public ::testing::TestWithParam<detail::NamedLineBreakKernel> {
protected:
    // The kernel's output for the whole of `text`, written to a buffer of
    // exactly the room the kernel may use, so that a sanitizer sees any write
    // past it. A CR last is written alone; its LF is added here, as the
    // normaliser adds it. The count of lone breaks past the first character
    // must be what the output grew by, less an LF first (always lone here).
    static ::testing::AssertionResult agreesWithTheRule(std::string_view text)
    {
        const std::string expected = normalisedByTheRule(text);
        const bool crLast = !text.empty() && text.back() == '\r';
        if (!text.empty()) {
            const std::size_t counted =
                (text.front() == '\n') + GetParam().countLoneBreaks(text.data(), text.size() - 1);
            if (counted != expected.size() - text.size() - crLast)
                return ::testing::AssertionFailure()
                       << "counted " << counted << " lone breaks, not " << expected.size() - text.size() - crLast;
        }
        std::vector<char> room(expected.size() - crLast);
        char* const end = GetParam().normalise(text.data(), text.size(), room.data());
        if (end != room.data() + room.size())
            return ::testing::AssertionFailure() << "wrote " << end - room.data() << " characters, not " << room.size();
        return sameText(std::string(room.begin(), room.end()) + (crLast ? "\n" : ""), expected);
    }
};

// Each kind of break at densities from none to every character, in every
// size up to several vector widths and some far larger.
TEST_P(LineBreakKernel, MatchesThePlainRuleAtEveryDensityAndSize)
{
    std::mt19937 random(1251);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 160; ++size)
        sizes.push_back(size);
    for (const std::size_t size : {255, 256, 257, 1000, 4097, 65'537})
        sizes.push_back(size);
    for (const Breaks breaks : {Breaks::LfOnly, Breaks::CrOnly, Breaks::CrLfPairs, Breaks::AnyMix})
        for (const double density : {0.0, 0.01, 0.1, 0.3, 0.5, 0.9, 1.0})
            for (const std::size_t size : sizes)
                ASSERT_TRUE(agreesWithTheRule(randomText(size, density, breaks, random)))
                    << "size " << size << ", density " << density << ", kind " << static_cast<int>(breaks);
}

// Breaks on both sides of every block boundary a kernel may have.
TEST_P(LineBreakKernel, SettlesBreaksAtBlockBoundaries)
{
    for (const char* pair : {"\n\n", "\r\r", "\r\n", "\n\r", "x\n", "\rx"})
        for (std::size_t at = 0; at + 2 <= 100; ++at) {
            std::string text(100, 'x');
            text.replace(at, 2, pair);
            ASSERT_TRUE(agreesWithTheRule(text))
                << "pair " << static_cast<int>(pair[0]) << "," << static_cast<int>(pair[1]) << " at " << at;
        }
}

INSTANTIATE_TEST_SUITE_P(Runnable, LineBreakKernel,
                         ::testing::ValuesIn(detail::runnableLineBreakKernels().begin(),
                                             detail::runnableLineBreakKernels().end()),
                         charcount::test_support::rowName);

TEST(LineBreakKernels, IncludeTheVectorKernelsThisBuildHas)
{
    expectTheKernelsThisBuildAndProcessorHave(detail::runnableLineBreakKernels());
}

} // namespace
} // namespace charcount

namespace charcount::detail {
void PrintTo(const NamedLineBreakKernel& kernel, std::ostream* out)
{
    *out << kernel.name;
}
} // namespace charcount::detail
