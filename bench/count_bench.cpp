// The count against the speed of merely reading the same buffer, on texts of
// 1 MiB (in cache), 64 MiB and 1 GiB (from memory).

#include "case_filter.h"
#include "do_not_optimize.h"
#include "rounds.h"

#include "core/count.h"
#include "core/count_kernels.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define BENCH_HAVE_AVX2 1
#endif

namespace {

using charcount::Text;

// Windows-1251 text as a Russian file holds it: words of small letters, a
// capital now and then, spaces, punctuation and a CR LF about every 70
// characters. One MiB of it is made and repeated.
Text textLike(std::size_t size)
{
    std::mt19937 random(1251);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF);
    std::uniform_int_distribution<int> wordLength(1, 10);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string pattern;
    std::size_t lineLength = 0;
    while (pattern.size() < (std::size_t{1} << 20)) {
        const int length = wordLength(random);
        for (int i = 0; i < length; ++i)
            pattern.push_back(
                static_cast<char>(i == 0 && percent(random) < 8 ? letter(random) - 0x20 : letter(random)));
        lineLength += static_cast<std::size_t>(length) + 1;
        if (percent(random) < 10)
            pattern.push_back(percent(random) < 70 ? ',' : '.');
        if (lineLength > 70) {
            pattern += "\r\n";
            lineLength = 0;
        } else {
            pattern.push_back(' ');
        }
    }
    Text text(size, '\0');
    for (std::size_t at = 0; at < size; at += pattern.size())
        std::memcpy(text.data() + at, pattern.data(), std::min(pattern.size(), size - at));
    return text;
}

// The memory-read limit: add up every byte with the widest vectors the
// processor has, which does the least work a pass over the buffer can do.
#ifdef BENCH_HAVE_AVX2
__attribute__((target("avx2"))) std::uint64_t sumBytesAvx2(const char* data, std::size_t size)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = zero, b = zero, c = zero, d = zero;
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        const auto* p = reinterpret_cast<const __m256i*>(data + i);
        a = _mm256_add_epi64(a, _mm256_sad_epu8(_mm256_loadu_si256(p), zero));
        b = _mm256_add_epi64(b, _mm256_sad_epu8(_mm256_loadu_si256(p + 1), zero));
        c = _mm256_add_epi64(c, _mm256_sad_epu8(_mm256_loadu_si256(p + 2), zero));
        d = _mm256_add_epi64(d, _mm256_sad_epu8(_mm256_loadu_si256(p + 3), zero));
    }
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes),
                       _mm256_add_epi64(_mm256_add_epi64(a, b), _mm256_add_epi64(c, d)));
    std::uint64_t sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; i < size; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}
#endif

std::uint64_t sumBytesPlain(const char* data, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}

using SumBytes = std::uint64_t (*)(const char*, std::size_t);

SumBytes fastestSumBytes()
{
#ifdef BENCH_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return sumBytesAvx2;
#endif
    return sumBytesPlain;
}

// Runs the variants on one buffer and returns the count's median ratio to the
// read limit. `repeats` passes per timing keep small buffers measurable.
double compareOnBuffer(const char* title, std::size_t size, int rounds, int repeats)
{
    const Text text = textLike(size);
    const std::string_view view = text;
    const std::string needle = "\xE0"; // а, the commonest letter
    const char absent = '\0';          // a text area never holds it
    const SumBytes sumBytes = fastestSumBytes();

    const auto repeated = [repeats](auto pass) {
        return [repeats, pass] {
            for (int r = 0; r < repeats; ++r)
                pass();
        };
    };
    std::vector<bench::Variant> variants{
        {"read limit: vector byte sum", repeated([&] { bench::doNotOptimize(sumBytes(view.data(), view.size())); })},
        {"read limit: memchr, absent byte",
         repeated([&] { bench::doNotOptimize(std::memchr(view.data(), absent, view.size())); })},
        {"countCharacter", repeated([&] { bench::doNotOptimize(charcount::countCharacter(view, needle)); })},
    };
    for (const auto& kernel : charcount::detail::runnableCountKernels())
        variants.push_back({std::string("kernel ") + kernel.name, repeated([&view, &needle, kernel] {
                                bench::doNotOptimize(kernel.count(view.data(), view.size(), needle[0]));
                            })});
    variants.push_back({"std::count (reference)",
                        repeated([&] { bench::doNotOptimize(std::count(view.begin(), view.end(), needle[0])); })});

    // Every way of counting must agree, or the figures mean nothing.
    const auto expected = static_cast<std::size_t>(std::count(view.begin(), view.end(), needle[0]));
    for (const auto& kernel : charcount::detail::runnableCountKernels())
        if (kernel.count(view.data(), view.size(), needle[0]) != expected) {
            std::fprintf(stderr, "kernel %s miscounts\n", kernel.name);
            std::exit(1);
        }
    if (static_cast<std::size_t>(charcount::countCharacter(view, needle)) != expected) {
        std::fprintf(stderr, "countCharacter miscounts\n");
        std::exit(1);
    }

    const auto results = bench::compareInRounds(title, variants, rounds, double(size) * repeats);
    return std::find_if(results.begin(), results.end(), [](const auto& r) { return r.name == "countCharacter"; })
        ->medianRatio;
}

} // namespace

// `--case NAME` runs only the buffers named: 1MiB, 64MiB, 1GiB.
int main(int argc, char** argv)
{
    const bench::CaseFilter cases(argc, argv);
    std::printf("Counting one letter in Windows-1251 text; ratios are to the vector byte sum.\n");
    const auto ratio = [&](const char* name, const char* title, std::size_t size, int rounds, int repeats) {
        return cases.wants(name) ? compareOnBuffer(title, size, rounds, repeats) : -1.0;
    };
    const double inCache = ratio("1MiB", "1 MiB", std::size_t{1} << 20, 31, 64);
    const double mid = ratio("64MiB", "64 MiB", std::size_t{64} << 20, 15, 1);
    const double large = ratio("1GiB", "1 GiB", std::size_t{1} << 30, 9, 1);
    std::printf("\ncountCharacter / read limit (-1: not run): 1 MiB %.2fx, 64 MiB %.2fx, 1 GiB %.2fx (goal: at most "
                "1.25x on 64 MiB and 1 GiB) %s\n",
                inCache, mid, large,
                mid < 0 || large < 0           ? "not measured"
                : mid <= 1.25 && large <= 1.25 ? "met"
                                               : "NOT MET");
    return 0;
}
