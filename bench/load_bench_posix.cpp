// The load benchmark's measures on POSIX systems: read(), a forked child's
// high-water mark of resident memory, `cat`, and a growing file written by
// another process while a user who does not own it loads it.
#include "load_bench.h"
#include "rounds.h"
#include "text_files.h"

#include "child_process.h"
#include "peak_memory.h"

#include "core/load_text_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace loadbench {

const char* const kPlainRead = "read()";

namespace {

std::filesystem::path tempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// `cat` of the file to /dev/null, as a user would time reading it.
void catFile(const std::filesystem::path& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string name = path.string();
    char* const argv[] = {const_cast<char*>("cat"), const_cast<char*>(name.c_str()), nullptr};
    pid_t child = -1;
    if (::posix_spawnp(&child, "cat", &actions, nullptr, argv, environ) == 0)
        ::waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

std::size_t readWhole(const std::filesystem::path& path, char* buffer, std::size_t room)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t size = 0;
    for (ssize_t got; (got = ::read(fd, buffer + size, room - size)) > 0;)
        size += static_cast<std::size_t>(got);
    ::close(fd);
    return size;
}

// Loads once in a child process, where the high-water mark of resident
// memory (VmHWM), reset just before, shows what the load took at its peak
// above what the process held before it. A load that fails gives a text of 0.
Memory peakMemoryOfLoad(const std::filesystem::path& path, std::size_t capacity)
{
    const auto run = charcount::test_support::peakInChild([&] {
        try {
            return static_cast<double>(charcount::loadTextFile(path, capacity).size());
        } catch (const charcount::LoadError&) {
            return 0.0;
        }
    });
    if (!run)
        return {};
    return {run->growthBytes, run->result};
}

// A file of ordinary CR LF lines, larger than the text area's capacity,
// refused with the capacity message.
void runOverCapacity()
{
    constexpr std::uint64_t kFileSize = 2'300'000'000;
    constexpr double kTimeGoal = 1.5;
    constexpr double kMemoryGoalBytes = 64.0 * 1024 * 1024;
    std::printf("\nA file over the capacity, %.1f GB, refused\n", kFileSize / 1e9);
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(tempFolder(), error);
    if (error || space.available < kFileSize + 200'000'000) {
        std::printf("  skipped: needs %.1f GB free in %s (TMPDIR), has %.1f GB\n", (kFileSize + 200'000'000) / 1e9,
                    tempFolder().c_str(), error ? 0.0 : space.available / 1e9);
        return;
    }
    const std::filesystem::path path =
        tempFolder() / ("charcount-load-bench-over-capacity-" + std::to_string(::getpid()) + ".txt");
    {
        const std::string chunk = bench::ordinaryText(64 * 1024 * 1024, "\r\n");
        std::ofstream out(path, std::ios::binary);
        for (std::uint64_t written = 0; written < kFileSize;) {
            const std::size_t part =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), kFileSize - written));
            out.write(chunk.data(), static_cast<std::streamsize>(part));
            written += part;
        }
    }
    catFile(path); // brings the file into the page cache, as for the load
    const Memory memory = peakMemoryOfLoad(path, kMemoCapacity);
    std::string message;
    const auto results = bench::compareInRounds("Refusing the file with \"Text exceeds memo capacity\"",
                                                {
                                                    {"cat of the file", [&] { catFile(path); }},
                                                    {"loadTextFile, capacity 2^31-1",
                                                     [&] {
                                                         try {
                                                             charcount::loadTextFile(path, kMemoCapacity);
                                                             message = "(loaded)";
                                                         } catch (const charcount::LoadError& refused) {
                                                             message = refused.what();
                                                         }
                                                     }},
                                                },
                                                11, static_cast<double>(kFileSize));
    std::filesystem::remove(path);
    const double ratio = results.back().medianRatio;
    std::printf("  the load says: %s\n", message.c_str());
    std::printf("  refusal / cat: %.2fx (goal: within %.1fx) %s\n", ratio, kTimeGoal, verdict(ratio <= kTimeGoal));
    if (memory.peakBytes < 0)
        std::printf("  peak memory: not measurable here (needs /proc/self/clear_refs)\n");
    else
        std::printf("  peak memory above the idle process: %.1f MiB (goal: at most 64 MiB) %s\n",
                    memory.peakBytes / 1024 / 1024, verdict(memory.peakBytes <= kMemoryGoalBytes));
}

// The process that appends to the growing file: from the load's first read
// on (when the file's size at its opening is taken and it is 1 MB), 1 MiB a
// write, at most `limit` bytes in all, until it is stopped.
pid_t startAppending(const std::filesystem::path& path, std::uint64_t limit)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        const bool watching = watch >= 0 && ::inotify_add_watch(watch, path.c_str(), IN_ACCESS) >= 0;
        const std::string chunk = bench::ordinaryText(1024 * 1024, "\n", 14);
        const char done = 1;
        if (fd < 0 || !watching || ::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
        if (::read(watch, event, sizeof event) <= 0)
            ::_exit(1);
        for (std::uint64_t written = 0; written < limit; written += chunk.size())
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
                break;
        ::_exit(0);
    }
    ::close(ready[1]);
    char done = 0;
    if (::read(ready[0], &done, 1) != 1)
        std::printf("  the writer did not start\n");
    ::close(ready[0]);
    return writer;
}

// A log being written: a 1 MB file that another process appends up to 3 GB
// to while it is loaded, from its first read on. The load runs as a user who does not own the file,
// as a user reads a system log: no read lease can be had then, so the writer
// is not held off.
void runGrowing()
{
    constexpr std::size_t kStartSize = 1'000'000;
    constexpr std::uint64_t kAppendLimit = 3'000'000'000;
    constexpr double kGoal = 2.0;
    std::printf("\nA 1 MB file that another process appends up to %.0f GB to while it loads\n", kAppendLimit / 1e9);
    if (::geteuid() != 0) {
        std::printf("  skipped: needs root, to load as a user who does not own the file\n");
        return;
    }
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(tempFolder(), error);
    if (error || space.available < kAppendLimit + 200'000'000) {
        std::printf("  skipped: needs %.1f GB free in %s (TMPDIR)\n", (kAppendLimit + 200'000'000) / 1e9,
                    tempFolder().c_str());
        return;
    }
    const bench::TextFile file("charcount-load-bench-growing-" + std::to_string(::getpid()) + ".txt",
                               bench::ordinaryText(kStartSize, "\n"));
    std::filesystem::permissions(file.path(), std::filesystem::perms(0644));

    // The loads run in a child as nobody; this process starts and stops the
    // writer when the child asks ('+' and '-') and answers when it is done.
    int ask[2], answer[2];
    if (::pipe(ask) != 0 || ::pipe(answer) != 0)
        return;
    std::fflush(stdout); // or the child prints what this process had not yet
    const pid_t loader = ::fork();
    if (loader == 0) {
        ::close(ask[0]);
        ::close(answer[1]);
        if (!charcount::test_support::becomeNobody()) {
            std::printf("  skipped: cannot run as uid %d\n", static_cast<int>(charcount::test_support::kNobody));
            ::_exit(0);
        }
        const auto request = [&](char what) {
            char done = 0;
            if (::write(ask[1], &what, 1) != 1 || ::read(answer[0], &done, 1) != 1)
                ::_exit(1);
        };
        std::size_t atRest = 0, growing = 0;
        const auto load = [&](std::size_t& size) {
            try {
                size = charcount::loadTextFile(file.path(), kMemoCapacity).size();
            } catch (const charcount::LoadError& refused) {
                std::printf("  the growing file gave: %s\n", refused.what());
                size = 0;
            }
        };
        const auto results =
            bench::compareInRounds("Loading the file",
                                   {
                                       {"the file at rest", [&] { load(atRest); }, [&] { request('-'); }},
                                       {"while another process appends", [&] { load(growing); }, [&] { request('+'); }},
                                   },
                                   5, static_cast<double>(kStartSize));
        request('-');
        const double ratio = results.back().medianRatio;
        std::printf("  growing / at rest: %.2fx (goal: within %.1fx) %s\n", ratio, kGoal, verdict(ratio <= kGoal));
        std::printf("  text of the growing file: %zu characters, of the file at rest: %zu %s\n", growing, atRest,
                    verdict(growing == atRest && atRest > 0));
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(ask[1]);
    ::close(answer[0]);
    pid_t writer = -1;
    const auto stopWriter = [&] {
        if (writer > 0) {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
            writer = -1;
        }
        std::filesystem::resize_file(file.path(), kStartSize);
    };
    for (char what; ::read(ask[0], &what, 1) == 1;) {
        stopWriter();
        if (what == '+')
            writer = startAppending(file.path(), kAppendLimit);
        const char done = 1;
        if (::write(answer[1], &done, 1) != 1)
            break;
    }
    stopWriter();
    ::close(ask[0]);
    ::close(answer[1]);
    ::waitpid(loader, nullptr, 0);
}

int runAsPeakChild(int, char**)
{
    return -1;
}

} // namespace loadbench
