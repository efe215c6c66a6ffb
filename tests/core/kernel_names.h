#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// What a chooser of vector kernels lists: the plain loop first, SSE2
// wherever the build is for x86-64, and AVX2 exactly where the processor
// has it.
template <class Kernels>
void expectTheKernelsThisBuildAndProcessorHave(const Kernels& kernels)
{
    std::vector<std::string> names;
    for (const auto& kernel : kernels)
        names.emplace_back(kernel.name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "plain");
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_NE(std::find(names.begin(), names.end(), "sse2"), names.end());
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    EXPECT_EQ(std::find(names.begin(), names.end(), "avx2") != names.end(), bool(__builtin_cpu_supports("avx2")));
#endif
}
