// The load benchmark's measures on Windows: ReadFile, and the peak working
// set of a fresh process that the benchmark starts as `--peak FILE`.
#include "load_bench.h"

#include "core/load_text_file.h"

#include "windows_child.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace loadbench {

const char* const kPlainRead = "ReadFile";

std::size_t readWhole(const std::filesystem::path& path, char* buffer, std::size_t room)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::size_t size = 0;
    for (DWORD got = 0; size < room; size += got) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(room - size, 1u << 30));
        if (!::ReadFile(file, buffer + size, wanted, &got, nullptr) || got == 0)
            break;
    }
    ::CloseHandle(file);
    return size;
}

// A fresh process has nothing of this one's peak: it is started as
// `--peak CAPACITY FILE` and prints the text's size and the growth of its
// working set at the peak.
Memory peakMemoryOfLoad(const std::filesystem::path& path, std::size_t capacity)
{
    const std::string printed =
        bench::outputOfSelf(L"--peak " + std::to_wstring(capacity) + L" \"" + path.wstring() + L"\"");
    Memory memory;
    if (std::sscanf(printed.c_str(), "%lf %lf", &memory.textBytes, &memory.peakBytes) != 2)
        return {};
    return memory;
}

int runAsPeakChild(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--peak") != 0)
        return -1;
    const auto capacity = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    const double before = bench::workingSet().first;
    double text = 0;
    try {
        text = static_cast<double>(charcount::loadTextFile(argv[3], capacity).size());
    } catch (const charcount::LoadError&) {
    }
    const double peak = bench::workingSet().second;
    std::printf("%.0f %.0f\n", text, before >= 0 && peak >= 0 ? peak - before : -1.0);
    return 0;
}

// A file over the capacity is refused after it is measured: against `cat`
// on Linux; its 2.3 GB are not written for Windows.
void runOverCapacity()
{
    std::printf("\nA file over the capacity, refused\n  skipped on Windows: measured on Linux only\n");
}

// Windows refuses writers while the file is loaded (the loader shares it for
// reading only), so there is no growing file to load.
void runGrowing()
{
    std::printf("\nA file that another process appends to while it loads\n"
                "  not on Windows: the load shares the file for reading only, so writers are refused\n");
}

} // namespace loadbench
