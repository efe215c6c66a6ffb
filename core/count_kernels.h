#pragma once

#include <cstddef>
#include <span>

// The loops that count one byte value in a buffer, one per instruction set.
// The count uses the fastest one the processor runs; tests and benchmarks
// reach every one of them here.
namespace charcount::detail {

using CountKernel = std::size_t (*)(const char* data, std::size_t size, char needle);

struct NamedCountKernel {
    const char* name;
    CountKernel count;
};

// The portable loop, the reference for all others.
std::size_t countBytePlain(const char* data, std::size_t size, char needle);

// Every kernel this processor can run, the plain one first, the fastest last.
std::span<const NamedCountKernel> runnableCountKernels();

} // namespace charcount::detail
