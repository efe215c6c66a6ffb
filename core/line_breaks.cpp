#include "line_breaks.h"

#include "line_break_kernels.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CHARCOUNT_GROWTH_SSE2 1
#endif

namespace charcount {

namespace {

using detail::kCR;
using detail::kLF;

// A line break is lone exactly where "this is CR" and "the next is LF"
// disagree: at a CR not followed by LF, and just before an LF not preceded by
// CR. Each lone break adds one character, so the growth is the number of
// positions i < `pairs` where (p[i] is CR) != (p[i + 1] is LF). For a text
// that needs no change (CR LF files) that is two loads, two compares and an
// xor per 16 bytes, with no branch.
std::size_t disagreements(const char* p, std::size_t pairs)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(CHARCOUNT_GROWTH_SSE2)
    constexpr std::size_t kWidth = 16;
    constexpr std::size_t kStep = 4 * kWidth;
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    const __m128i zero = _mm_setzero_si128();
    const auto differ = [&](std::size_t at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
        return _mm_xor_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf));
    };
    __m128i totals = zero;
    while (pairs - i >= kStep) {
        // Each lane counts at most one per step; 255 steps fill a byte.
        const std::size_t end = i + std::min<std::size_t>((pairs - i) / kStep, 255) * kStep;
        __m128i a = zero, b = zero, c = zero, d = zero;
        for (; i < end; i += kStep) {
            a = _mm_sub_epi8(a, differ(i));
            b = _mm_sub_epi8(b, differ(i + kWidth));
            c = _mm_sub_epi8(c, differ(i + 2 * kWidth));
            d = _mm_sub_epi8(d, differ(i + 3 * kWidth));
        }
        totals = _mm_add_epi64(totals, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
        totals = _mm_add_epi64(totals, _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero)));
    }
    alignas(16) std::uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), totals);
    count = static_cast<std::size_t>(lanes[0] + lanes[1]);
#endif
    for (; i < pairs; ++i)
        count += (p[i] == kCR) != (p[i + 1] == kLF);
    return count;
}

} // namespace

std::size_t LineBreakNormaliser::growth(std::string_view piece) const
{
    if (piece.empty())
        return 0;
    const std::size_t atStart = afterCR_ != (piece.front() == kLF);
    return atStart + disagreements(piece.data(), piece.size() - 1);
}

char* LineBreakNormaliser::normalise(std::string_view piece, char* out)
{
    if (piece.empty())
        return out;
    const char* p = piece.data();
    std::size_t size = piece.size();
    if (afterCR_) {
        // The CR that ended the last piece: an LF that starts this one is its
        // own, and otherwise it was lone.
        *out++ = kLF;
        if (*p == kLF) {
            ++p;
            --size;
        }
    }
    afterCR_ = piece.back() == kCR;
    static const detail::LineBreakKernel fastest = detail::runnableLineBreakKernels().back().normalise;
    return fastest(p, size, out);
}

std::size_t LineBreakNormaliser::measure(std::string_view piece)
{
    const std::size_t length = piece.size() + growth(piece);
    keep(piece);
    return length;
}

void LineBreakNormaliser::keep(std::string_view piece)
{
    if (!piece.empty())
        afterCR_ = piece.back() == kCR;
}

std::string_view LineBreakNormaliser::finish() const
{
    return afterCR_ ? std::string_view("\n", 1) : std::string_view();
}

} // namespace charcount
