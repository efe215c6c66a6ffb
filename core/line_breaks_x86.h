#pragma once

#include "x86_processor.h"

#include <cstddef>

// The x86 vector kernels of the line-break normaliser (line_break_kernels.h),
// built where the compiler has the instruction sets.
namespace charcount::detail {

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define CHARCOUNT_LINE_BREAKS_SSE2 1
char* normaliseBreaksSse2(const char* data, std::size_t size, char* out);
std::size_t countLoneBreaksSse2(const char* data, std::size_t pairs);
#endif

#ifdef CHARCOUNT_X86_AVX2
#define CHARCOUNT_LINE_BREAKS_AVX2 1
char* normaliseBreaksAvx2(const char* data, std::size_t size, char* out);
std::size_t countLoneBreaksAvx2(const char* data, std::size_t pairs);
#endif

} // namespace charcount::detail
