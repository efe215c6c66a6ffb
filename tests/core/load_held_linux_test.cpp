// What a load holds on Linux while it runs and after it: no file left open
// on any path, and no memory for a file it refuses as over the capacity.
#include "core/load_text_file.h"

#include "load_result.h"
#include "peak_memory.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace charcount {
namespace {

using test_support::kNoLimit;
using test_support::loadError;
using test_support::peakInChild;
using test_support::TempFolder;

std::size_t openFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(LoadHolds, LeavesNoFileOpenOnAnyPath)
{
    const TempFolder folder;
    const std::filesystem::path text = folder.write("text.txt", "abc\n");
    const std::filesystem::path busy = folder.write("busy.txt", "abc\n");
    const int writer = ::open(busy.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const struct {
        const char* name;
        std::function<void()> load;
    } paths[] = {
        {"loaded", [&] { loadTextFile(text, kNoLimit); }},    {"over the capacity", [&] { loadError(text, 2); }},
        {"read error", [&] { loadError("/proc/self/mem"); }}, {"held open for writing", [&] { loadError(busy); }},
        {"folder", [&] { loadError(folder.path()); }},
    };
    for (const auto& path : paths) {
        const std::size_t before = openFileCount();
        path.load();
        EXPECT_EQ(openFileCount(), before) << path.name;
    }
    ::close(writer);
}

// Regression: a file over the capacity was read into the text up to the
// capacity before it was refused, holding as much memory as the capacity.
// The second file's text fits but for its line breaks, which make it over.
TEST(LoadHolds, FileOverTheCapacityIsRefusedWithoutBeingHeld)
{
    constexpr std::size_t kCapacity = 64 * 1024 * 1024;
    const TempFolder folder;
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"no zero byte", std::string(kCapacity + 16 * 1024 * 1024, 'a')},
        {"LF lines before a zero byte",
         std::string(kCapacity / 4 * 3, '\n') + std::string(1, '\0') + std::string(kCapacity / 2, 'a')},
    };
    for (const auto& file : files) {
        const std::filesystem::path large = folder.write("large.txt", file.content);
        // In a child process, where the peak of resident memory shows what
        // the load held at its peak.
        const auto refusal = peakInChild([&] { return loadError(large, kCapacity) == "Text exceeds memo capacity"; });
        ASSERT_TRUE(refusal.has_value()) << file.name << ": the child process did not run";
        EXPECT_TRUE(refusal->result) << file.name;
        if (refusal->growthBytes < 0)
            GTEST_SKIP() << "the peak memory is not measurable here (needs /proc/self/clear_refs)";
        EXPECT_LT(refusal->growthBytes / 1024, 16 * 1024)
            << file.name << ": KiB held at the peak, for a capacity of " << kCapacity / 1024 << " KiB";
    }
}

} // namespace
} // namespace charcount
