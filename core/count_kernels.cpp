#include "count_kernels.h"

#include "count_x86.h"

#include <algorithm>
#include <vector>

namespace charcount::detail {

// The vector kernels exist because the compilers we build with leave
// std::count scalar at the optimisation levels we ship (g++ 12: about 11x
// slower than reading the buffer at -O2, 4x at -O3).
std::size_t countBytePlain(const char* data, std::size_t size, char needle)
{
    return static_cast<std::size_t>(std::count(data, data + size, needle));
}

std::span<const NamedCountKernel> runnableCountKernels()
{
    static const std::vector<NamedCountKernel> kernels = [] {
        std::vector<NamedCountKernel> runnable{{"plain", countBytePlain}};
#ifdef CHARCOUNT_X86_SSE2
        runnable.push_back({"sse2", countByteSse2});
#endif
#ifdef CHARCOUNT_X86_AVX2
        if (processorHasAvx2())
            runnable.push_back({"avx2", countByteAvx2});
#endif
        return runnable;
    }();
    return kernels;
}

} // namespace charcount::detail
