/*
 * Counts the bytes equal to one value in a buffer, 16 at a time with SSE2 or 32 at a time with
 * AVX2. Each kernel takes blocks of four vectors, then up to three single vectors, and hands the
 * last bytes to countBytePlain; one index runs through all three stages, so no byte is skipped or
 * counted twice. The kernels keep no state between calls. The AVX2 kernel may run only on a
 * processor that has AVX2, which runnableCountKernels checks before offering it.
 */
#include "count_x86.h"

#if defined(CHARCOUNT_COUNT_SSE2) || defined(CHARCOUNT_COUNT_AVX2)

#include <algorithm>
#include <cstdint>
#include <immintrin.h>

#include "count_kernels.h"

// Both kernels compare four vectors per step and subtract each comparison
// (-1 where equal) from a byte counter per lane. A lane can count 255 matches
// before it wraps, so every 255 steps the counters are summed into 64-bit
// totals by a sum of absolute differences against zero.
namespace charcount::detail {

namespace {
constexpr std::size_t kMaxStepsPerFlush = 255;
}

#ifdef CHARCOUNT_COUNT_SSE2
std::size_t countByteSse2(const char* data, std::size_t size, char needle)
{
    constexpr std::size_t kWidth = 16;
    constexpr std::size_t kStep = 4 * kWidth;
    // The unaligned load lets `data` start at any address.
    const auto load = [data](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    };
    const __m128i wanted = _mm_set1_epi8(needle);
    const __m128i zero = _mm_setzero_si128();
    __m128i totals = zero;
    std::size_t i = 0;
    while (size - i >= kStep) {
        // With 20000 bytes, 312 whole steps remain: the first pass takes 255 and ends at 16320,
        // the second takes 57 and ends at 19968, leaving two single vectors.
        const std::size_t end = i + std::min((size - i) / kStep, kMaxStepsPerFlush) * kStep;
        __m128i a = zero, b = zero, c = zero, d = zero;
        for (; i < end; i += kStep) {
            a = _mm_sub_epi8(a, _mm_cmpeq_epi8(load(i), wanted));
            b = _mm_sub_epi8(b, _mm_cmpeq_epi8(load(i + kWidth), wanted));
            c = _mm_sub_epi8(c, _mm_cmpeq_epi8(load(i + 2 * kWidth), wanted));
            d = _mm_sub_epi8(d, _mm_cmpeq_epi8(load(i + 3 * kWidth), wanted));
        }
        // Each sum of absolute differences adds eight lanes into a 64-bit half, at most 8 * 255 =
        // 2040, so nothing is lost here.
        totals = _mm_add_epi64(totals, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
        totals = _mm_add_epi64(totals, _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero)));
    }
    __m128i rest = zero; // fewer than four vectors: at most 3 per lane
    for (; size - i >= kWidth; i += kWidth)
        rest = _mm_sub_epi8(rest, _mm_cmpeq_epi8(load(i), wanted));
    totals = _mm_add_epi64(totals, _mm_sad_epu8(rest, zero));

    alignas(16) std::uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), totals);
    // Fewer than 16 bytes are left; an empty buffer comes straight here with zero totals.
    return static_cast<std::size_t>(lanes[0] + lanes[1]) + countBytePlain(data + i, size - i, needle);
}
#endif

#ifdef CHARCOUNT_COUNT_AVX2
namespace {
// The helper needs the target attribute too, since the AVX2 intrinsic can be inlined only into a
// function compiled for AVX2.
__attribute__((target("avx2"))) __m256i loadAvx2(const char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
} // namespace

__attribute__((target("avx2"))) std::size_t countByteAvx2(const char* data, std::size_t size, char needle)
{
    constexpr std::size_t kWidth = 32;
    constexpr std::size_t kStep = 4 * kWidth;
    const __m256i wanted = _mm256_set1_epi8(needle);
    const __m256i zero = _mm256_setzero_si256();
    __m256i totals = zero;
    std::size_t i = 0;
    while (size - i >= kStep) {
        // A step is 128 bytes here, so a full pass covers 255 * 128 = 32640 bytes.
        const std::size_t end = i + std::min((size - i) / kStep, kMaxStepsPerFlush) * kStep;
        __m256i a = zero, b = zero, c = zero, d = zero;
        for (; i < end; i += kStep) {
            a = _mm256_sub_epi8(a, _mm256_cmpeq_epi8(loadAvx2(data + i), wanted));
            b = _mm256_sub_epi8(b, _mm256_cmpeq_epi8(loadAvx2(data + i + kWidth), wanted));
            c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(loadAvx2(data + i + 2 * kWidth), wanted));
            d = _mm256_sub_epi8(d, _mm256_cmpeq_epi8(loadAvx2(data + i + 3 * kWidth), wanted));
        }
        totals = _mm256_add_epi64(totals, _mm256_add_epi64(_mm256_sad_epu8(a, zero), _mm256_sad_epu8(b, zero)));
        totals = _mm256_add_epi64(totals, _mm256_add_epi64(_mm256_sad_epu8(c, zero), _mm256_sad_epu8(d, zero)));
    }
    __m256i rest = zero; // fewer than four vectors: at most 3 per lane
    for (; size - i >= kWidth; i += kWidth)
        rest = _mm256_sub_epi8(rest, _mm256_cmpeq_epi8(loadAvx2(data + i), wanted));
    totals = _mm256_add_epi64(totals, _mm256_sad_epu8(rest, zero));

    // The aligned store below faults unless the array lies on a 32-byte boundary.
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), totals);
    return static_cast<std::size_t>(lanes[0] + lanes[1] + lanes[2] + lanes[3])
        + countBytePlain(data + i, size - i, needle);
}
#endif

} // namespace charcount::detail

#endif
