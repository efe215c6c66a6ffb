#include "memo/start_run.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using charcount::memo::StartRun;

void expectSame(const StartRun& run, const std::vector<std::size_t>& starts)
{
    ASSERT_EQ(run.size(), starts.size());
    // The stride is 1 up to index 63, 2 from 64 and 3 from 128, which keeps hundreds of
    // comparisons of long runs quick.
    for (std::size_t k = 0; k < starts.size(); k += 1 + k / 64)
        ASSERT_EQ(run[k], starts[k]) << "index " << k;
    if (starts.empty())
        return;
    EXPECT_EQ(run.front(), starts.front());
    EXPECT_EQ(run.back(), starts.back());
    for (const std::size_t value : {starts.front(), starts.back(), starts[starts.size() / 2] + 1, starts.back() + 5}) {
        EXPECT_EQ(run.upperBound(value),
                  static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), value) - starts.begin()));
        EXPECT_EQ(run.lowerBound(value),
                  static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), value) - starts.begin()));
    }
}

// Runs long enough for many chunks, split, shifted and joined again as the
// wrap's repairs do, against plain vectors.
TEST(StartRun, SplitsShiftsAndJoinsLikeAPlainList)
{
    std::uint32_t random = 7;
    const auto below = [&](std::size_t bound) {
        random = random * 1664525u + 1013904223u;
        return static_cast<std::size_t>(random >> 8) % bound;
    };
    StartRun run;
    std::vector<std::size_t> starts;
    for (std::size_t s = 100; starts.size() < 20'000; s += 1 + below(90)) {
        run.push_back(s);
        starts.push_back(s);
    }
    expectSame(run, starts);

    for (int round = 0; round < 200; ++round) {
        // An edit at `at`: what follows is split off, moved and joined again.
        const std::size_t index = below(starts.size());
        StartRun tail = run.splitOff(index);
        std::vector<std::size_t> tailStarts(starts.begin() + static_cast<std::ptrdiff_t>(index), starts.end());
        starts.resize(index);
        expectSame(run, starts);
        expectSame(tail, tailStarts);

        const std::size_t dropped = std::min(tailStarts.size(), below(3));
        tail.erasePrefix(dropped);
        tailStarts.erase(tailStarts.begin(), tailStarts.begin() + static_cast<std::ptrdiff_t>(dropped));
        const std::size_t inserted = below(50);
        const std::size_t removed = below(2) ? 0 : below(30);
        if (!tailStarts.empty()
            && (!starts.empty() ? tailStarts.front() - removed + inserted > starts.back()
                                : tailStarts.front() >= removed)) {
            tail.shift(removed, inserted);
            for (std::size_t& s : tailStarts)
                s = s - removed + inserted;
        }
        expectSame(tail, tailStarts);
        run.append(std::move(tail));
        starts.insert(starts.end(), tailStarts.begin(), tailStarts.end());
        expectSame(run, starts);
    }
}

struct ReplaceCase {
    const char* name;
    std::size_t from;
    std::size_t to;
    std::size_t added; // starts put in their place
    std::size_t removed;
    std::size_t inserted;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class InPlace : public testing::TestWithParam<ReplaceCase> {};

// A change repaired in place, in a run of three chunks (4096, 4096 and 1808
// starts, ten apart), against a plain vector; the run goes on working after.
TEST_P(InPlace, ActsLikeAPlainList)
{
    const ReplaceCase& c = GetParam();
    StartRun run;
    std::vector<std::size_t> starts;
    for (std::size_t s = 100; starts.size() < 10'000; s += 10) {
        run.push_back(s);
        starts.push_back(s);
    }
    std::vector<std::size_t> added;
    for (std::size_t k = 1; k <= c.added; ++k)
        added.push_back(starts[c.from - 1] + k);
    run.replace(c.from, c.to, added, c.removed, c.inserted);
    std::vector<std::size_t> expected(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(c.from));
    expected.insert(expected.end(), added.begin(), added.end());
    for (std::size_t k = c.to; k < starts.size(); ++k)
        expected.push_back(starts[k] - c.removed + c.inserted);
    expectSame(run, expected);

    // Again at the same place, and at the far end; then split and joined.
    run.replace(c.from, c.from, {}, 0, 1);
    for (std::size_t k = c.from; k < expected.size(); ++k)
        ++expected[k];
    run.replace(expected.size() - 2, expected.size() - 1, {expected[expected.size() - 3] + 1}, 0, 0);
    expected[expected.size() - 2] = expected[expected.size() - 3] + 1;
    expectSame(run, expected);
    StartRun tail = run.splitOff(c.from);
    run.append(std::move(tail));
    run.push_back(expected.back() + 1);
    expected.push_back(expected.back() + 1);
    expectSame(run, expected);
}

INSTANTIATE_TEST_SUITE_P(StartRun, InPlace,
                         testing::Values(ReplaceCase{"NearAChunksFirstStartMovesItsBase", 2, 3, 1, 0, 1},
                                         ReplaceCase{"NearAChunksLastStartMovesWhatFollows", 4090, 4092, 3, 5, 0},
                                         ReplaceCase{"AtAChunksFirstStart", 4096, 4097, 1, 0, 3},
                                         ReplaceCase{"AtAChunksLastStart", 4095, 4096, 2, 0, 0},
                                         ReplaceCase{"AtTheRunsLastStart", 9999, 9999, 1, 4, 0},
                                         ReplaceCase{"NothingReplacedOnlyMoved", 7000, 7000, 0, 0, 7},
                                         ReplaceCase{"AcrossChunks", 4000, 4200, 5, 1000, 3},
                                         ReplaceCase{"AChunkBecomesEmpty", 4096, 8192, 0, 40'000, 0},
                                         ReplaceCase{"AcrossEveryChunk", 1, 9999, 2, 99'000, 0},
                                         ReplaceCase{"AFullChunkOverflows", 100, 100, 9, 0, 20},
                                         ReplaceCase{"LinesRemovedAndAdded", 5000, 5010, 1, 0, 0}),
                         charcount::test_support::rowName);

TEST(StartRun, SplitAtTheEndsLeavesEmptyRuns)
{
    StartRun run;
    // 0, 3 and so on up to 9999 are 3334 starts.
    for (std::size_t s = 0; s < 10'000; s += 3)
        run.push_back(s);
    StartRun whole = run.splitOff(0);
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(whole.size(), 3334u);
    EXPECT_TRUE(whole.splitOff(whole.size()).empty());
    whole.erasePrefix(whole.size());
    EXPECT_TRUE(whole.empty());
    // An emptied run takes a start lower than those it held before.
    whole.push_back(42);
    EXPECT_EQ(whole.front(), 42u);
}

} // namespace
