#include "line_break_kernels.h"

#include "line_breaks_x86.h"

#include <vector>

namespace charcount::detail {

char* normaliseBreaksBetween(const char* data, std::size_t from, std::size_t to, std::size_t size, char* out)
{
    // Neighbours may lie outside [from, to) but are read only inside [0, size), so a CR at size -
    // 1 is copied alone.
    for (std::size_t i = from; i < to; ++i) {
        const char c = data[i];
        // A CR is lone unless an LF follows it, an LF unless it follows a CR.
        const bool lone = c == kCR ? i + 1 < size && data[i + 1] != kLF : c == kLF && (i == 0 || data[i - 1] != kCR);
        if (lone) {
            *out++ = kCR;
            *out++ = kLF;
        } else {
            *out++ = c;
        }
    }
    return out;
}

char* normaliseBreaksPlain(const char* data, std::size_t size, char* out)
{
    return normaliseBreaksBetween(data, 0, size, size, out);
}

std::size_t countLoneBreaksPlain(const char* data, std::size_t pairs)
{
    // For CR LF LF and pairs = 2, i = 0 agrees (true, true) and i = 1 differs (false, true),
    // giving 1.
    std::size_t count = 0;
    for (std::size_t i = 0; i < pairs; ++i)
        count += (data[i] == kCR) != (data[i + 1] == kLF);
    return count;
}

std::span<const NamedLineBreakKernel> runnableLineBreakKernels()
{
    static const std::vector<NamedLineBreakKernel> kernels = [] {
        std::vector<NamedLineBreakKernel> runnable{{"plain", normaliseBreaksPlain, countLoneBreaksPlain}};
#ifdef CHARCOUNT_X86_SSE2
        runnable.push_back({"sse2", normaliseBreaksSse2, countLoneBreaksSse2});
#endif
#ifdef CHARCOUNT_X86_AVX2
        if (processorHasAvx2())
            runnable.push_back({"avx2", normaliseBreaksAvx2, countLoneBreaksAvx2});
#endif
        return runnable;
    }();
    return kernels;
}

} // namespace charcount::detail
