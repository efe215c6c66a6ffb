#pragma once

// Keeps a result that a benchmark computes and never uses from being
// optimised away, and the work with it: the compiler must take the value as
// read, from a register or from memory, and all memory as written. This is
// all the benchmarks needed of Google Benchmark; GCC and Clang, the compilers
// the project builds with, take the empty assembly statement.

namespace bench {

template <class T>
inline void doNotOptimize(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

} // namespace bench
