#pragma once

#include <cstddef>

// The x86 vector kernels of the count, built where the compiler has the
// instruction sets. SSE2 is part of every x86-64 processor; AVX2 may only be
// called where the processor reports it.
namespace charcount::detail {

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define CHARCOUNT_COUNT_SSE2 1
std::size_t countByteSse2(const char* data, std::size_t size, char needle);
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define CHARCOUNT_COUNT_AVX2 1
std::size_t countByteAvx2(const char* data, std::size_t size, char needle);
bool processorHasAvx2();
#endif

} // namespace charcount::detail
