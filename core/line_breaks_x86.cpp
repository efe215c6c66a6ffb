#include "line_breaks_x86.h"

#if defined(CHARCOUNT_X86_SSE2) || defined(CHARCOUNT_X86_AVX2)

#include "line_break_kernels.h"
#include "x86_vector_count.h"

#include <cstdint>
#include <cstring>

// The normalising kernels find the lone breaks of a block at once: a CR is
// lone where the next character is no LF, an LF where the one before is no
// CR, so three overlapping loads (before, here, after) give them. A block
// without one is stored as it is, a block of nothing else as CR LF pairs;
// the others are widened, each lone break becoming CR LF. The first character
// (whose neighbour before lies outside the run) and the last ones (whose
// neighbour after may) go through the plain loop.
namespace charcount::detail {

// The counts go a vector at a time (x86_vector_count.h), where a text that
// needs no change (CR LF files) costs two loads, two compares and an xor per
// vector, with no branch: a lane disagrees at a lone break.

#ifdef CHARCOUNT_X86_SSE2
namespace {
struct DisagreementsSse2 {
    const char* data;

    __m128i operator()(std::size_t at) const
    {
        return _mm_xor_si128(_mm_cmpeq_epi8(Sse2::load(data + at), _mm_set1_epi8(kCR)),
                             _mm_cmpeq_epi8(Sse2::load(data + at + 1), _mm_set1_epi8(kLF)));
    }
};
} // namespace

std::size_t countLoneBreaksSse2(const char* data, std::size_t pairs)
{
    const VectorCount counted = countVectors<Sse2>(pairs, DisagreementsSse2{data});
    return counted.matches + countLoneBreaksPlain(data + counted.end, pairs - counted.end);
}

// SSE2 has no byte shuffle to widen a block with, so a block that holds a
// lone break is written a character at a time without a branch (a branch per
// character costs four times as much on one short word a line): each one,
// made CR where it is a lone break, with an LF after it, and the output moves
// on by one, or by two past a lone break. The LF past the block's last
// character is written over by what follows, which the run still holds.
char* normaliseBreaksSse2(const char* data, std::size_t size, char* out)
{
    constexpr std::size_t kWidth = 16;
    if (size <= kWidth + 1)
        return normaliseBreaksPlain(data, size, out);
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    const __m128i crlf = _mm_unpacklo_epi8(cr, lf);
    out = normaliseBreaksBetween(data, 0, 1, size, out);
    std::size_t i = 1;
    for (; i + kWidth < size; i += kWidth) {
        const __m128i here = Sse2::load(data + i);
        const __m128i loneCR = _mm_andnot_si128(_mm_cmpeq_epi8(Sse2::load(data + i + 1), lf), _mm_cmpeq_epi8(here, cr));
        const __m128i loneLF = _mm_andnot_si128(_mm_cmpeq_epi8(Sse2::load(data + i - 1), cr), _mm_cmpeq_epi8(here, lf));
        const unsigned lone = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(loneCR, loneLF)));
        if (lone == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), here);
            out += kWidth;
            continue;
        }
        if (lone == 0xFFFF) {
            // Empty lines, each of a lone CR or LF.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), crlf);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kWidth), crlf);
            out += 2 * kWidth;
            continue;
        }
        char madeCR[kWidth];
        const __m128i loneBreaks = _mm_or_si128(loneCR, loneLF);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(madeCR),
                         _mm_or_si128(_mm_and_si128(loneBreaks, cr), _mm_andnot_si128(loneBreaks, here)));
        for (std::size_t j = 0; j < kWidth; ++j) {
            // The character and an LF in one store.
            const auto pair = static_cast<std::uint16_t>(static_cast<unsigned char>(madeCR[j]) | kLF << 8);
            std::memcpy(out, &pair, sizeof pair);
            out += 1 + (lone >> j & 1);
        }
    }
    return normaliseBreaksBetween(data, i, size, size, out);
}
#endif

#ifdef CHARCOUNT_X86_AVX2
namespace {

struct DisagreementsAvx2 {
    const char* data;

    CHARCOUNT_AVX2_TARGET __m256i operator()(std::size_t at) const
    {
        return _mm256_xor_si256(_mm256_cmpeq_epi8(Avx2::load(data + at), _mm256_set1_epi8(kCR)),
                                _mm256_cmpeq_epi8(Avx2::load(data + at + 1), _mm256_set1_epi8(kLF)));
    }
};

// How to widen a group of eight characters whose lone breaks, already made
// CR, are the set bits of the index: for each output byte the character it
// takes, or 8 for the LF after a lone break (the group is shuffled with LFs
// beside it); and the group's output length.
struct Widening {
    std::uint8_t control[256][16];
    std::uint8_t length[256];
};

constexpr std::uint8_t kBesideTheGroup = 8;

constexpr Widening makeWidening()
{
    Widening widening{};
    for (unsigned lone = 0; lone < 256; ++lone) {
        unsigned at = 0;
        for (std::uint8_t j = 0; j < 8; ++j) {
            widening.control[lone][at++] = j;
            if (lone >> j & 1)
                widening.control[lone][at++] = kBesideTheGroup;
        }
        widening.length[lone] = static_cast<std::uint8_t>(at);
        while (at < 16) // past the group's output, written over by what follows
            widening.control[lone][at++] = kBesideTheGroup;
    }
    return widening;
}

constexpr Widening kWidening = makeWidening();

// Widens `group`, eight characters and eight LFs beside them, whose lone
// breaks are `lone`, to `to`; returns the end of what it wrote.
CHARCOUNT_AVX2_TARGET char* widen(__m128i group, unsigned lone, char* to)
{
    const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kWidening.control[lone]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(group, control));
    return to + kWidening.length[lone];
}

} // namespace

CHARCOUNT_AVX2_TARGET std::size_t countLoneBreaksAvx2(const char* data, std::size_t pairs)
{
    const VectorCount counted = countVectors<Avx2>(pairs, DisagreementsAvx2{data});
    return counted.matches + countLoneBreaksPlain(data + counted.end, pairs - counted.end);
}

// Thirty-two characters a step. A block with lone breaks is widened eight
// characters at a time by a byte shuffle from a table, each group stored
// whole (16 bytes) and the output moved on by its length: a store reaches up
// to 8 bytes past what its group writes, which the run's next 8 characters
// leave room for and write over.
CHARCOUNT_AVX2_TARGET char* normaliseBreaksAvx2(const char* data, std::size_t size, char* out)
{
    constexpr std::size_t kWidth = 32;
    constexpr std::size_t kRoom = 8;
    if (size <= kWidth + kRoom)
        return normaliseBreaksPlain(data, size, out);
    const __m256i cr = _mm256_set1_epi8(kCR);
    const __m256i lf = _mm256_set1_epi8(kLF);
    const __m128i lf16 = _mm_set1_epi8(kLF);
    const __m256i crlf = _mm256_unpacklo_epi8(cr, lf);
    out = normaliseBreaksBetween(data, 0, 1, size, out);
    std::size_t i = 1;
    for (; i + kWidth + kRoom <= size; i += kWidth) {
        const __m256i here = Avx2::load(data + i);
        const __m256i loneCR =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(Avx2::load(data + i + 1), lf), _mm256_cmpeq_epi8(here, cr));
        const __m256i loneLF =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(Avx2::load(data + i - 1), cr), _mm256_cmpeq_epi8(here, lf));
        const __m256i loneBreaks = _mm256_or_si256(loneCR, loneLF);
        const auto lone = static_cast<std::uint32_t>(_mm256_movemask_epi8(loneBreaks));
        if (lone == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), here);
            out += kWidth;
            continue;
        }
        if (lone == ~std::uint32_t{0}) {
            // Empty lines, each of a lone CR or LF.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), crlf);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kWidth), crlf);
            out += 2 * kWidth;
            continue;
        }
        const __m256i madeCR = _mm256_blendv_epi8(here, cr, loneBreaks);
        const __m128i low = _mm256_castsi256_si128(madeCR);
        const __m128i high = _mm256_extracti128_si256(madeCR, 1);
        out = widen(_mm_unpacklo_epi64(low, lf16), lone & 0xFF, out);
        out = widen(_mm_unpackhi_epi64(low, lf16), lone >> 8 & 0xFF, out);
        out = widen(_mm_unpacklo_epi64(high, lf16), lone >> 16 & 0xFF, out);
        out = widen(_mm_unpackhi_epi64(high, lf16), lone >> 24, out);
    }
    return normaliseBreaksBetween(data, i, size, size, out);
}
#endif

} // namespace charcount::detail

#endif
