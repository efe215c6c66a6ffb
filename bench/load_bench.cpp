// Loading a 100 MB text file, once with LF and once with CR LF line ends,
// against a plain read() of the same file into a warm, page-aligned buffer,
// the most any loader could hope for. Also the peak memory of one load
// against the size of the text it gives.
#include "rounds.h"
#include "text_files.h"

#include "core/load_text_file.h"
#include "core/text.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kTextSize = 100'000'000;
constexpr int kRounds = 15;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::size_t readWhole(const std::filesystem::path& path, char* buffer, std::size_t room)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t size = 0;
    for (ssize_t got; (got = ::read(fd, buffer + size, room - size)) > 0;)
        size += static_cast<std::size_t>(got);
    ::close(fd);
    return size;
}

struct Memory {
    double peakBytes = -1;
    double textBytes = 0;
};

// Loads once in a child process, where the high-water mark of resident
// memory (VmHWM), reset just before, shows what the load took at its peak.
Memory peakMemoryOfLoad(const std::filesystem::path& path)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        Memory memory;
        const long before = bench::statusKiB("VmRSS:");
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
        const charcount::Text text = charcount::loadTextFile(path, kNoLimit);
        const long peak = bench::statusKiB("VmHWM:");
        if (reset && before >= 0 && peak >= 0)
            memory.peakBytes = static_cast<double>(peak - before) * 1024;
        memory.textBytes = static_cast<double>(text.size());
        ::_exit(::write(channel[1], &memory, sizeof memory) == sizeof memory ? 0 : 1);
    }
    ::close(channel[1]);
    Memory memory;
    if (::read(channel[0], &memory, sizeof memory) != sizeof memory)
        memory = {};
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return memory;
}

void run(const char* title, const char* lineEnd, double goal)
{
    std::size_t size = 0;
    Memory memory;
    {
        const bench::TextFile file(std::string("charcount-load-bench-") + (lineEnd[1] ? "crlf" : "lf") + ".txt",
                                   bench::ordinaryText(kTextSize, lineEnd));
        size = std::filesystem::file_size(file.path());

        struct FreeBuffer {
            void operator()(char* p) const { ::operator delete(p, std::align_val_t{4096}); }
        };
        const std::unique_ptr<char, FreeBuffer> warm(static_cast<char*>(::operator new(size, std::align_val_t{4096})));
        std::memset(warm.get(), 0, size);
        if (readWhole(file.path(), warm.get(), size) != size) // also brings the file into the page cache
            std::printf("could not read %s\n", file.path().c_str());

        memory = peakMemoryOfLoad(file.path());
        volatile std::size_t sink = 0;
        const auto results = bench::compareInRounds(
            std::string(title) + ", " + std::to_string(size / 1'000'000) + " MB",
            {
                {"read() into warm page-aligned buffer", [&] { sink = readWhole(file.path(), warm.get(), size); }},
                {"read() into fresh huge-page memory",
                 [&] {
                     void* fresh = charcount::detail::allocateHugeBlock(size);
                     sink = readWhole(file.path(), static_cast<char*>(fresh), size);
                     charcount::detail::deallocateHugeBlock(fresh);
                 }},
                {"loadTextFile", [&] { sink = charcount::loadTextFile(file.path(), kNoLimit).size(); }},
            },
            kRounds, static_cast<double>(size));
        (void)sink;
        const double ratio = results.back().medianRatio;
        std::printf("  load / plain read: %.2fx (goal: within %.1fx) %s\n", ratio, goal,
                    ratio <= goal ? "met" : "NOT MET");
    }
    if (memory.peakBytes < 0)
        std::printf("  peak memory: not measurable here (needs /proc/self/clear_refs)\n");
    else
        std::printf("  peak memory of one load: %.1f MB for a text of %.1f MB: %.2fx (goal: at most 1.5x) %s\n",
                    memory.peakBytes / 1e6, memory.textBytes / 1e6, memory.peakBytes / memory.textBytes,
                    memory.peakBytes <= 1.5 * memory.textBytes ? "met" : "NOT MET");
}

} // namespace

int main()
{
    std::printf("Loading a text file: rotating rounds, per-round ratios to the first variant\n");
    run("LF line ends", "\n", 4.0);
    run("CR LF line ends", "\r\n", 2.5);
}
