#pragma once

#include "x86_processor.h"

#if defined(CHARCOUNT_X86_SSE2) || defined(CHARCOUNT_X86_AVX2)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

// The loop the x86 counting kernels share, over the vector width: four
// vectors a step, each vector's matches (-1 in a lane) subtracted from a byte
// counter per lane. A lane counts at most one match a vector, so 255 a flush:
// every kMaxStepsPerFlush steps the counters are summed into 64-bit totals
// by a sum of absolute differences against zero.
//
// A vector's lanes are stored to memory unaligned: 64-bit Windows compilers
// may not align the stack to 32 (mingw's is aligned to 16 only), and an
// aligned store to it faults.
//
// countVectors has no target attribute of its own: it is inlined into each
// kernel and compiled there for the kernel's instruction set. So that it
// passes no vector by value to a call (from code built without AVX that
// changes the calling convention, which clang refuses), its vectors live in
// Counters and Totals, whose AVX2 members carry the target attribute.
namespace charcount::detail {

inline constexpr std::size_t kMaxStepsPerFlush = 255;

#ifdef CHARCOUNT_X86_SSE2
struct Sse2 {
    static constexpr std::size_t kWidth = 16;

    static __m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

    // A byte counter per lane.
    struct Counters {
        __m128i bytes = _mm_setzero_si128();

        template <class Matches>
        void add(const Matches& matchesAt, std::size_t at)
        {
            bytes = _mm_sub_epi8(bytes, matchesAt(at));
        }
    };

    // 64-bit totals.
    struct Totals {
        __m128i lanes = _mm_setzero_si128();

        void add(const Counters& counters)
        {
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(counters.bytes, _mm_setzero_si128()));
        }

        std::uint64_t sum() const
        {
            std::uint64_t stored[2];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(stored), lanes);
            return stored[0] + stored[1];
        }
    };
};
#endif

#ifdef CHARCOUNT_X86_AVX2
#define CHARCOUNT_AVX2_TARGET __attribute__((target("avx2")))

struct Avx2 {
    static constexpr std::size_t kWidth = 32;

    CHARCOUNT_AVX2_TARGET static __m256i load(const char* at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }

    struct Counters {
        __m256i bytes;

        CHARCOUNT_AVX2_TARGET Counters()
            : bytes(_mm256_setzero_si256())
        {
        }

        template <class Matches>
        CHARCOUNT_AVX2_TARGET void add(const Matches& matchesAt, std::size_t at)
        {
            bytes = _mm256_sub_epi8(bytes, matchesAt(at));
        }
    };

    struct Totals {
        __m256i lanes;

        CHARCOUNT_AVX2_TARGET Totals()
            : lanes(_mm256_setzero_si256())
        {
        }

        CHARCOUNT_AVX2_TARGET void add(const Counters& counters)
        {
            lanes = _mm256_add_epi64(lanes, _mm256_sad_epu8(counters.bytes, _mm256_setzero_si256()));
        }

        CHARCOUNT_AVX2_TARGET std::uint64_t sum() const
        {
            std::uint64_t stored[4];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(stored), lanes);
            return stored[0] + stored[1] + stored[2] + stored[3];
        }
    };
};
#endif

// What countVectors counted: the matches in [0, end), where `end` is the
// last whole vector's end; what follows is shorter than a vector.
struct VectorCount {
    std::size_t matches;
    std::size_t end;
};

// Counts the matches of the vectors at 0, kWidth, 2 kWidth, ... that lie
// within `size`, where `matchesAt(at)` gives the vector at `at` with -1 in
// each lane that matches and 0 in the others.
template <class Isa, class Matches>
[[gnu::always_inline]] inline VectorCount countVectors(std::size_t size, const Matches& matchesAt)
{
    constexpr std::size_t kWidth = Isa::kWidth;
    constexpr std::size_t kStep = 4 * kWidth;
    typename Isa::Totals totals;
    std::size_t i = 0;
    while (size - i >= kStep) {
        const std::size_t end = i + std::min((size - i) / kStep, kMaxStepsPerFlush) * kStep;
        typename Isa::Counters a, b, c, d;
        for (; i < end; i += kStep) {
            a.add(matchesAt, i);
            b.add(matchesAt, i + kWidth);
            c.add(matchesAt, i + 2 * kWidth);
            d.add(matchesAt, i + 3 * kWidth);
        }
        totals.add(a);
        totals.add(b);
        totals.add(c);
        totals.add(d);
    }
    typename Isa::Counters rest; // fewer than four vectors: at most 3 per lane
    for (; size - i >= kWidth; i += kWidth)
        rest.add(matchesAt, i);
    totals.add(rest);
    return {static_cast<std::size_t>(totals.sum()), i};
}

} // namespace charcount::detail

#endif
