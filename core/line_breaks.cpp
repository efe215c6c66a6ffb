#include "line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CHARCOUNT_LINE_BREAKS_SSE2 1
#endif

namespace charcount {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// A line break is lone exactly where "this is CR" and "the next is LF"
// disagree: a CR not followed by LF, or a position just before an LF not
// preceded by CR. Each lone break adds one character, so the growth is the
// number of such disagreements between the positions first..last-1 and the
// ones after them. This keeps the check for a text that needs no change (CR
// LF files) to two loads, two compares and an xor per 16 bytes.
std::size_t disagreements(const char* p, std::size_t pairs)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(CHARCOUNT_LINE_BREAKS_SSE2)
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    const __m128i zero = _mm_setzero_si128();
    while (pairs - i >= 16) {
        // Each lane counts at most one per step; 255 steps fill a byte.
        const std::size_t steps = std::min<std::size_t>((pairs - i) / 16, 255);
        __m128i lanes = zero;
        for (std::size_t s = 0; s < steps; ++s, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i differ = _mm_xor_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf));
            lanes = _mm_sub_epi8(lanes, differ);
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums))
                 + static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < pairs; ++i)
        count += (p[i] == kCR) != (p[i + 1] == kLF);
    return count;
}

// The first CR or LF in [p, end), or end.
const char* findBreak(const char* p, const char* end)
{
#if defined(CHARCOUNT_LINE_BREAKS_SSE2)
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; p != end; ++p)
        if (*p == kCR || *p == kLF)
            return p;
    return end;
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
        const char* const lineBreak = findBreak(p, end);
        std::memcpy(out, p, static_cast<std::size_t>(lineBreak - p));
        out += lineBreak - p;
        p = lineBreak;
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
