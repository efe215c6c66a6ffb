#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Compares variants of one job on a shared, noisy machine: every round runs
// each variant once, in turn, so that a change in the machine's load falls on
// all of them alike. The report gives each variant's median time and the
// median of its per-round ratio to the first variant, the baseline.
namespace bench {

struct Variant {
    std::string name;
    std::function<void()> run;
    // Run before each timed run, outside the time: what the run uses up.
    std::function<void()> prepare = {};
};

struct Result {
    std::string name;
    double medianSeconds;
    double medianRatio; // to the baseline, per round
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `bytes` is the size of the job, for the throughput column; 0 leaves it out.
inline std::vector<Result> compareInRounds(const std::string& title, const std::vector<Variant>& variants, int rounds,
                                           double bytes = 0)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> seconds(variants.size());
    std::vector<std::vector<double>> ratios(variants.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t v = 0; v < variants.size(); ++v) {
            if (variants[v].prepare)
                variants[v].prepare();
            const auto start = Clock::now();
            variants[v].run();
            seconds[v].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        for (std::size_t v = 0; v < variants.size(); ++v)
            ratios[v].push_back(seconds[v].back() / seconds[0].back());
    }

    std::printf("\n%s (%d rounds, medians)\n", title.c_str(), rounds);
    std::vector<Result> results;
    for (std::size_t v = 0; v < variants.size(); ++v) {
        Result res{variants[v].name, median(seconds[v]), median(ratios[v])};
        std::printf("  %-34s %10.3f ms", res.name.c_str(), res.medianSeconds * 1e3);
        if (bytes > 0)
            std::printf("  %8.2f GB/s", bytes / res.medianSeconds / 1e9);
        std::printf("  %6.2fx %s\n", res.medianRatio, v == 0 ? "(baseline)" : "");
        results.push_back(res);
    }
    std::fflush(stdout);
    return results;
}

} // namespace bench
