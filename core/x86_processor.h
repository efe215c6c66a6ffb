#pragma once

// What the processor can run, asked once at run time by the vector kernels'
// choosers. SSE2 is part of every x86-64 processor, so a build for one has
// it; AVX2 code may be built wherever the compiler takes a target attribute,
// and may only be called where the processor reports it.
namespace charcount::detail {

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define CHARCOUNT_X86_SSE2 1
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define CHARCOUNT_X86_AVX2 1
bool processorHasAvx2();
#endif

} // namespace charcount::detail
