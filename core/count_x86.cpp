#include "count_x86.h"

#if defined(CHARCOUNT_X86_SSE2) || defined(CHARCOUNT_X86_AVX2)

#include "count_kernels.h"
#include "x86_vector_count.h"

// Both kernels count the lanes equal to the needle, a vector at a time
// (x86_vector_count.h), and the last characters, fewer than a vector, with
// the plain loop.
namespace charcount::detail {

#ifdef CHARCOUNT_X86_SSE2
namespace {
struct EqualsSse2 {
    const char* data;
    __m128i wanted;

    __m128i operator()(std::size_t at) const { return _mm_cmpeq_epi8(Sse2::load(data + at), wanted); }
};
} // namespace

std::size_t countByteSse2(const char* data, std::size_t size, char needle)
{
    const VectorCount counted = countVectors<Sse2>(size, EqualsSse2{data, _mm_set1_epi8(needle)});
    return counted.matches + countBytePlain(data + counted.end, size - counted.end, needle);
}
#endif

#ifdef CHARCOUNT_X86_AVX2
namespace {
struct EqualsAvx2 {
    const char* data;
    __m256i wanted;

    CHARCOUNT_AVX2_TARGET __m256i operator()(std::size_t at) const
    {
        return _mm256_cmpeq_epi8(Avx2::load(data + at), wanted);
    }
};
} // namespace

CHARCOUNT_AVX2_TARGET std::size_t countByteAvx2(const char* data, std::size_t size, char needle)
{
    const VectorCount counted = countVectors<Avx2>(size, EqualsAvx2{data, _mm256_set1_epi8(needle)});
    return counted.matches + countBytePlain(data + counted.end, size - counted.end, needle);
}
#endif

} // namespace charcount::detail

#endif
