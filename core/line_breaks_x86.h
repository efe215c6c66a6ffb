#pragma once

#include "x86_processor.h"

#include <cstddef>

// The x86 vector kernels of the line-break normaliser (line_break_kernels.h),
// built where the compiler has the instruction sets.
namespace charcount::detail {

#ifdef CHARCOUNT_X86_SSE2
char* normaliseBreaksSse2(const char* data, std::size_t size, char* out);
std::size_t countLoneBreaksSse2(const char* data, std::size_t pairs);
#endif

#ifdef CHARCOUNT_X86_AVX2
char* normaliseBreaksAvx2(const char* data, std::size_t size, char* out);
std::size_t countLoneBreaksAvx2(const char* data, std::size_t pairs);
#endif

} // namespace charcount::detail
