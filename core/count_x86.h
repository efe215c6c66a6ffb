#pragma once

#include "x86_processor.h"

#include <cstddef>

// The x86 vector kernels of the count, built where the compiler has the
// instruction sets.
namespace charcount::detail {

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define CHARCOUNT_COUNT_SSE2 1
std::size_t countByteSse2(const char* data, std::size_t size, char needle);
#endif

#ifdef CHARCOUNT_X86_AVX2
#define CHARCOUNT_COUNT_AVX2 1
std::size_t countByteAvx2(const char* data, std::size_t size, char needle);
#endif

} // namespace charcount::detail
