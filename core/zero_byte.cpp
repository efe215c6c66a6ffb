#include "zero_byte.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CHARCOUNT_ZERO_BYTE_SSE2 1
#endif

namespace charcount {

std::size_t firstZeroByte(std::string_view text)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
#ifdef CHARCOUNT_ZERO_BYTE_SSE2
    // 64 bytes a step: the least of them is zero when one of them is; the
    // step that holds it is searched byte by byte below.
    const __m128i zero = _mm_setzero_si128();
    for (; at + 64 <= size; at += 64) {
        const auto* block = reinterpret_cast<const __m128i*>(data + at);
        const __m128i least = _mm_min_epu8(_mm_min_epu8(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                                           _mm_min_epu8(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0)
            break;
    }
#endif
    const void* found = std::memchr(data + at, 0, size - at);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : std::string_view::npos;
}

} // namespace charcount
