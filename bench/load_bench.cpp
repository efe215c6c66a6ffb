// Loading 100 MB text files against a plain read() of the same file into a
// warm, page-aligned buffer, the most any loader could hope for: ordinary
// lines ending in LF and in CR LF, and files dense with line breaks (empty
// lines of LF alone and of CR alone, one short word a line). Also the peak
// memory of one load against the size of the text it gives; the refusal of a
// file over the text area's capacity against `cat` of it; and a file that
// another process appends to while it loads against the same file at rest.
#include "load_bench.h"
#include "case_filter.h"
#include "rounds.h"
#include "text_files.h"

#include "core/load_text_file.h"
#include "core/text.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>

namespace {

using loadbench::kNoLimit;
using loadbench::Memory;
using loadbench::verdict;

constexpr std::size_t kTextSize = 100'000'000;
constexpr int kRounds = 15;

struct FreeBuffer {
    void operator()(char* p) const { ::operator delete (p, std::align_val_t{4096}); }
};
using AlignedBuffer = std::unique_ptr<char, FreeBuffer>;

AlignedBuffer warmBuffer(std::size_t size)
{
    AlignedBuffer buffer(static_cast<char*>(::operator new (size, std::align_val_t{4096})));
    std::memset(buffer.get(), 0, size);
    return buffer;
}

void runLoad(const char* title, const char* fileName, const std::string& content, double goal)
{
    std::size_t size = 0;
    Memory memory;
    {
        const bench::TextFile file(std::string("charcount-load-bench-") + fileName + ".txt", content);
        size = std::filesystem::file_size(file.path());
        const AlignedBuffer warm = warmBuffer(size);
        if (loadbench::readWhole(file.path(), warm.get(), size) != size) // brings the file into the page cache
            std::printf("could not read %s\n", file.path().string().c_str());

        memory = loadbench::peakMemoryOfLoad(file.path(), kNoLimit);
        volatile std::size_t sink = 0;
        const auto results = bench::compareInRounds(
            std::string(title) + ", " + std::to_string(size / 1'000'000) + " MB",
            {
                {std::string(loadbench::kPlainRead) + " into warm page-aligned buffer",
                 [&] { sink = loadbench::readWhole(file.path(), warm.get(), size); }},
                {std::string(loadbench::kPlainRead) + " into fresh huge-block memory",
                 [&] {
                     void* fresh = charcount::detail::allocateHugeBlock(size);
                     sink = loadbench::readWhole(file.path(), static_cast<char*>(fresh), size);
                     charcount::detail::deallocateHugeBlock(fresh);
                 }},
                {"loadTextFile", [&] { sink = charcount::loadTextFile(file.path(), kNoLimit).size(); }},
            },
            kRounds, static_cast<double>(size));
        (void)sink;
        const double warmRatio = results.back().medianRatio;
        const double freshRatio = results.back().medianSeconds / results[1].medianSeconds;
#ifdef _WIN32
        // Windows gives fresh memory in 4 KiB pages (large pages need a
        // privilege users lack), whose first touch costs more than the read
        // itself: every loader pays it to put a new text somewhere, so the
        // goal is against the read into fresh memory there.
        std::printf("  load / plain read into warm buffer: %.2fx (medians)\n", warmRatio);
        std::printf("  load / plain read into fresh memory: %.2fx (goal: within %.1fx) %s\n", freshRatio, goal,
                    verdict(freshRatio <= goal));
#else
        std::printf("  load / plain read: %.2fx (goal: within %.1fx) %s\n", warmRatio, goal,
                    verdict(warmRatio <= goal));
        std::printf("  load / plain read into fresh memory: %.2fx (medians)\n", freshRatio);
#endif
    }
    if (memory.peakBytes < 0)
        std::printf("  peak memory: not measurable here (needs /proc/self/clear_refs)\n");
    else
        std::printf("  peak memory of one load: %.1f MB for a text of %.1f MB: %.2fx (goal: at most 1.5x) %s\n",
                    memory.peakBytes / 1e6, memory.textBytes / 1e6, memory.peakBytes / memory.textBytes,
                    verdict(memory.peakBytes <= 1.5 * memory.textBytes));
}

// Empty lines, each of `lineEnd` alone.
std::string emptyLines(std::size_t size, char lineEnd)
{
    return std::string(size, lineEnd);
}

// Words of 1 to 8 Latin letters, each on a line of its own ending in LF.
std::string oneWordLines(std::size_t size)
{
    std::mt19937 random(1251);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        for (std::size_t letters = 1 + random() % 8; letters > 0; --letters)
            text += static_cast<char>('a' + random() % 26);
        text += '\n';
    }
    text.resize(size);
    return text;
}

} // namespace

// `--case NAME` runs only the cases named: lf, crlf, lf-only, cr-only,
// one-word-lines, over-capacity, growing.
int main(int argc, char** argv)
{
    if (const int child = loadbench::runAsPeakChild(argc, argv); child >= 0)
        return child;
    const bench::CaseFilter cases(argc, argv);
    std::printf("Loading a text file: rotating rounds, per-round ratios to the first variant\n");
    if (cases.wants("lf"))
        runLoad("LF line ends", "lf", bench::ordinaryText(kTextSize, "\n"), 4.0);
    if (cases.wants("crlf"))
        runLoad("CR LF line ends", "crlf", bench::ordinaryText(kTextSize, "\r\n"), 2.5);
    if (cases.wants("lf-only"))
        runLoad("Empty lines, LF alone", "lf-only", emptyLines(kTextSize, '\n'), 3.0);
    if (cases.wants("cr-only"))
        runLoad("Empty lines, CR alone", "cr-only", emptyLines(kTextSize, '\r'), 3.0);
    if (cases.wants("one-word-lines"))
        runLoad("One short word a line, LF", "one-word-lines", oneWordLines(kTextSize), 3.0);
    if (cases.wants("over-capacity"))
        loadbench::runOverCapacity();
    if (cases.wants("growing"))
        loadbench::runGrowing();
}
