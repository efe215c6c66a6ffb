#include "line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CHARCOUNT_LINE_BREAKS_SSE2 1
#endif

namespace charcount {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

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
#if defined(CHARCOUNT_LINE_BREAKS_SSE2)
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

// Copies the characters of [p, end) up to the first CR or LF to `out`;
// returns where it stopped in both. Whole blocks are stored even when a line
// break ends the run inside one: the rest of the block is written over by
// what follows, and it stays within the room normalise() requires, since at
// least a block's worth of the piece is still to come.
std::pair<const char*, char*> copyToBreak(const char* p, const char* end, char* out)
{
#if defined(CHARCOUNT_LINE_BREAKS_SSE2)
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const auto store = [](char* at, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); };
    const auto breaks = [&](__m128i bytes) {
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
    };
    const auto mask = [](__m128i lanes) { return static_cast<std::uint64_t>(_mm_movemask_epi8(lanes)); };
    // Four vectors a step: lines of ordinary text are mostly longer than that.
    for (; end - p >= 64; p += 64, out += 64) {
        const __m128i a = load(p), b = load(p + 16), c = load(p + 32), d = load(p + 48);
        store(out, a);
        store(out + 16, b);
        store(out + 32, c);
        store(out + 48, d);
        const __m128i breaksA = breaks(a), breaksB = breaks(b), breaksC = breaks(c), breaksD = breaks(d);
        if (mask(_mm_or_si128(_mm_or_si128(breaksA, breaksB), _mm_or_si128(breaksC, breaksD))) != 0) {
            const std::uint64_t all =
                mask(breaksA) | mask(breaksB) << 16 | mask(breaksC) << 32 | mask(breaksD) << 48;
            const int run = std::countr_zero(all);
            return {p + run, out + run};
        }
    }
    for (; end - p >= 16; p += 16, out += 16) {
        const __m128i bytes = load(p);
        store(out, bytes);
        if (const std::uint64_t found = mask(breaks(bytes)); found != 0) {
            const int run = std::countr_zero(found);
            return {p + run, out + run};
        }
    }
#endif
    for (; p != end && *p != kCR && *p != kLF; ++p, ++out)
        *out = *p;
    return {p, out};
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
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end) {
        if (afterCR_) {
            afterCR_ = false;
            *out++ = kLF;
            if (*p == kLF)
                ++p;
            continue;
        }
        std::tie(p, out) = copyToBreak(p, end, out);
        if (p == end)
            break;
        *out++ = kCR;
        if (*p++ == kCR)
            afterCR_ = true;
        else
            *out++ = kLF;
    }
    return out;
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
