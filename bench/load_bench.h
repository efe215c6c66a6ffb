#pragma once

// What the load benchmark's cases share, and what each system measures its
// own way: load_bench_posix.cpp, load_bench_windows.cpp.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace loadbench {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// The text area's capacity, the longest text a count can count.
constexpr std::size_t kMemoCapacity = std::numeric_limits<std::int32_t>::max();

inline const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

struct Memory {
    double peakBytes = -1;
    double textBytes = 0;
};

// The name of the system's plain read, as the figures name it.
extern const char* const kPlainRead;

// The plain read of a whole file into `buffer`, the baseline of a load: the
// system's own read call, as large as the room.
std::size_t readWhole(const std::filesystem::path& path, char* buffer, std::size_t room);

// Loads once in a fresh process, whose peak memory shows what the load took
// at its peak above what the process held before it. A load that fails gives
// a text of 0; a system that does not tell gives a peak of -1.
Memory peakMemoryOfLoad(const std::filesystem::path& path, std::size_t capacity);

// The refusal of a file over the capacity, and a file that another process
// appends to while it loads.
void runOverCapacity();
void runGrowing();

// In a process started by peakMemoryOfLoad(): loads, prints what it measured
// and returns the exit code; -1 when the process was not started so.
int runAsPeakChild(int argc, char** argv);

} // namespace loadbench
