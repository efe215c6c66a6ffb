#pragma once

#include "x86_processor.h"

#include <cstddef>

// The x86 vector kernels of the count, built where the compiler has the
// instruction sets.
namespace charcount::detail {

#ifdef CHARCOUNT_X86_SSE2
std::size_t countByteSse2(const char* data, std::size_t size, char needle);
#endif

#ifdef CHARCOUNT_X86_AVX2
std::size_t countByteAvx2(const char* data, std::size_t size, char needle);
#endif

} // namespace charcount::detail
