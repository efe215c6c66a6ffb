#pragma once

// How far a process's resident memory grows at its peak, as Linux tells it
// (/proc/self/status, the peak reset through /proc/self/clear_refs); where
// the system does not tell, the figures are -1.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#ifndef _WIN32
#include "child_process.h"

#include <optional>
#include <type_traits>
#endif

namespace charcount::test_support {

// A figure in KiB from /proc/self/status ("VmRSS:", "VmHWM:"), or -1.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// Resets the peak of resident memory (VmHWM) to what is resident now; false
// where the system cannot.
inline bool resetPeakResident()
{
    return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
}

// The growth in bytes from `beforeKiB` resident to the peak since the peak
// was reset (`reset`), or -1 where either is not known.
inline double growthToPeak(long beforeKiB, bool reset)
{
    const long peak = statusKiB("VmHWM:");
    return reset && beforeKiB >= 0 && peak >= 0 ? static_cast<double>(peak - beforeKiB) * 1024 : -1;
}

#ifndef _WIN32
template <typename Result>
struct PeakRun {
    Result result;
    double growthBytes; // above what the child held before the job, or -1
};

// Runs `job` once in a forked child (inChild), where the peak of resident
// memory, reset just before, shows what the job held at its peak; gives back
// its result and that growth, or nothing where the child could not run.
template <typename Job>
auto peakInChild(Job job) -> std::optional<PeakRun<std::invoke_result_t<Job&>>>
{
    using Result = std::invoke_result_t<Job&>;
    return inChild([&] {
        const long before = statusKiB("VmRSS:");
        const bool reset = resetPeakResident();
        const Result result = job();
        return PeakRun<Result>{result, growthToPeak(before, reset)};
    });
}
#endif

} // namespace charcount::test_support
