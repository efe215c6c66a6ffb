#pragma once

// What the processor can run, asked once at run time by the vector kernels'
// choosers. SSE2 is part of every x86-64 processor; AVX2 may only be called
// where the processor reports it.
namespace charcount::detail {

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define CHARCOUNT_X86_AVX2 1
bool processorHasAvx2();
#endif

} // namespace charcount::detail
