// What loading does with the system's files on POSIX systems: the messages,
// rights, writers, and files that are not regular files.
#include "core/load_text_file.h"

#include "load_result.h"
#include "temp_folder.h"
#include "text_comparison.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace charcount {
namespace {

using test_support::repeated;
using test_support::sameText;
using test_support::TempFolder;

using test_support::kNoLimit;
using test_support::loadError;
constexpr uid_t kNobody = 65534;

std::string cannotOpen(const std::filesystem::path& path, const std::string& reason)
{
    return "Cannot open file \"" + path.string() + "\". " + reason;
}

// Runs `job` in a child process as the user nobody and returns its result;
// nothing when the switch of user cannot be made.
std::optional<std::string> asNobody(const std::function<std::string()>& job)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const std::string result = job();
        const bool written = ::write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

std::string loadedOrError(const std::filesystem::path& path)
{
    try {
        return "loaded: " + std::string(loadTextFile(path, kNoLimit));
    } catch (const LoadError& error) {
        return error.what();
    }
}

TEST(LoadTextFile, MissingFileIsNamedWithItsFullPath)
{
    const TempFolder folder;
    const std::filesystem::path missing = folder.path() / "missing.txt";
    EXPECT_EQ(loadError(missing), cannotOpen(missing, "No such file or directory"));
}

TEST(LoadTextFile, RelativePathIsExpandedAgainstTheCurrentFolder)
{
    const std::filesystem::path current = std::filesystem::current_path();
    EXPECT_EQ(loadError("no-such-folder/../no-such-file.txt"),
              cannotOpen(current / "no-such-file.txt", "No such file or directory"));
}

// Messages are in the system's encoding, so a name in Cyrillic reads as it is.
TEST(LoadTextFile, CyrillicFileNameIsShownAsItIs)
{
    const TempFolder folder;
    EXPECT_EQ(loadError(folder.path() / std::filesystem::path(u8"файл.txt")),
              "Cannot open file \"" + folder.path().string()
                  + "/\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt\". No such file or directory");
}

// A name is passed to the system as its bytes, never through a code page.
TEST(LoadTextFile, FileNameOfAnyBytesOpens)
{
    const TempFolder folder;
    const std::string windows1251Name = "\xF4\xE0\xE9\xEB.txt";
    EXPECT_EQ(std::string(loadTextFile(folder.write(windows1251Name, "a\nb"), kNoLimit)), "a\r\nb");
}

TEST(LoadTextFile, FolderIsRefused)
{
    const TempFolder folder;
    EXPECT_EQ(loadError(folder.path()), cannotOpen(folder.path(), "Is a directory"));
}

TEST(LoadTextFile, FileWithoutReadPermissionIsRefused)
{
    const TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::filesystem::path file = folder.write("secret.txt", "x");
    const std::string expected = cannotOpen(file, "Permission denied");
    if (::geteuid() != 0) {
        std::filesystem::permissions(file, std::filesystem::perms::none);
        EXPECT_EQ(loadError(file), expected);
        return;
    }
    // Root reads any file, so the load runs as a user the mode binds.
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    const std::optional<std::string> result = asNobody([&] { return loadError(file); });
    if (!result)
        GTEST_SKIP() << "cannot run as uid 65534 to load without root's rights";
    EXPECT_EQ(*result, expected);
}

#if defined(__linux__)
TEST(LoadTextFile, FileHeldOpenForWritingIsRefusedUntilClosed)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.write("busy.txt", "x");
    const int writer = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    EXPECT_EQ(loadError(file), cannotOpen(file, "Another program has the file open for writing"));
    ::close(writer);
    EXPECT_EQ(std::string(loadTextFile(file, kNoLimit)), "x");
}

// The lease that refuses writers needs the file's owner; others load anyway.
TEST(LoadTextFile, FileOfAnotherOwnerHeldOpenForWritingLoadsAnyway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to load a file as a user who does not own it";
    const TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::filesystem::path file = folder.write("busy.txt", "x\n");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    const int writer = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const std::optional<std::string> result = asNobody([&] { return loadedOrError(file); });
    ::close(writer);
    if (!result)
        GTEST_SKIP() << "cannot run as uid 65534";
    EXPECT_EQ(*result, "loaded: x\r\n");
}
#endif

TEST(LoadTextFile, FifoWithoutWriterGivesEmptyTextWithoutWaiting)
{
    const TempFolder folder;
    const std::filesystem::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(std::string(loadTextFile(fifo, kNoLimit)), "");
}

class FifoWithWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0) << std::strerror(errno);
        // Read and write: a writer that never closes and never waits.
        writer_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer_, 0) << std::strerror(errno);
    }
    void TearDown() override
    {
        if (writer_ >= 0)
            ::close(writer_);
    }
    // Writes `size` bytes of 'a', or as many as the pipe holds.
    std::size_t fill(std::size_t size)
    {
        const std::string bytes(size, 'a');
        const ssize_t written = ::write(writer_, bytes.data(), bytes.size());
        return written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    std::size_t drain()
    {
        std::size_t drained = 0;
        char buffer[4096];
        for (ssize_t got; (got = ::read(writer_, buffer, sizeof buffer)) > 0;)
            drained += static_cast<std::size_t>(got);
        return drained;
    }

    TempFolder folder_;
    std::filesystem::path fifo_ = folder_.path() / "fifo";
    int writer_ = -1;
};

TEST_F(FifoWithWriter, GivesWhatItHoldsWithoutWaitingForMore)
{
    ASSERT_EQ(::write(writer_, "ab\ncd", 5), 5);
    EXPECT_EQ(std::string(loadTextFile(fifo_, kNoLimit)), "ab\r\ncd");
}

// An endless input fails at the capacity and is read no further.
TEST_F(FifoWithWriter, IsReadNoFurtherThanOnePastTheCapacity)
{
    const std::size_t written = fill(64 * 1024);
    ASSERT_GT(written, 1000u);
    EXPECT_EQ(loadError(fifo_, 100), "Text exceeds memo capacity");
    EXPECT_LE(written - drain(), 101u);
}

TEST(LoadTextFile, CharacterDevicesAreReadWithoutWaiting)
{
    EXPECT_EQ(std::string(loadTextFile("/dev/null", kNoLimit)), "");
    // Endless, but its first byte is zero, where the text ends.
    EXPECT_EQ(std::string(loadTextFile("/dev/zero", kNoLimit)), "");
}

TEST(LoadTextFile, TerminalGivesWhatWasTypedWithoutWaiting)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << std::strerror(errno);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::filesystem::path terminal = ::ptsname(master);
    // Kept open so that the terminal keeps what is typed between the loads.
    const int keeper = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keeper, 0) << std::strerror(errno);

    EXPECT_EQ(std::string(loadTextFile(terminal, kNoLimit)), "");
    ASSERT_EQ(::write(master, "hi\n", 3), 3);
    pollfd typed{keeper, POLLIN, 0};
    ASSERT_EQ(::poll(&typed, 1, 10'000), 1) << "the terminal did not pass the line on";
    EXPECT_EQ(std::string(loadTextFile(terminal, kNoLimit)), "hi\r\n");
    ::close(keeper);
    ::close(master);
}

TEST(LoadTextFile, SocketIsRefused)
{
    const TempFolder folder;
    const std::filesystem::path socketPath = folder.path() / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    // ENXIO: "No such device or address" on Linux, worded otherwise elsewhere.
    EXPECT_EQ(loadError(socketPath), cannotOpen(socketPath, std::strerror(ENXIO)));
    ::close(listener);
}

#if defined(__linux__)
// Reading its own memory from address 0 fails with EIO after a good open.
TEST(LoadTextFile, ReadErrorIsAnErrorNotAShortenedText)
{
    EXPECT_EQ(loadError("/proc/self/mem"), cannotOpen("/proc/self/mem", "Input/output error"));
}

// Files under /proc report a size of 0 and have content all the same.
TEST(LoadTextFile, FileReportingNoSizeIsReadToItsEnd)
{
    EXPECT_EQ(std::string(loadTextFile("/proc/sys/kernel/ostype", kNoLimit)), "Linux\r\n");
}

std::size_t openFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(LoadTextFile, LeavesNoFileOpenOnAnyPath)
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

// A figure in KiB from /proc/self/status ("VmRSS:", "VmHWM:"), or -1.
long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

struct Refusal {
    bool refused = false;
    long peakKiB = -1; // above what the process held before the load
};

// Loads in a child process, where the high-water mark of resident memory,
// reset just before, shows what the load held at its peak.
Refusal refusalOf(const std::filesystem::path& file, std::size_t capacity)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        Refusal refusal;
        const long before = statusKiB("VmRSS:");
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
        refusal.refused = loadError(file, capacity) == "Text exceeds memo capacity";
        const long peak = statusKiB("VmHWM:");
        if (reset && before >= 0 && peak >= 0)
            refusal.peakKiB = peak - before;
        ::_exit(::write(channel[1], &refusal, sizeof refusal) == sizeof refusal ? 0 : 1);
    }
    ::close(channel[1]);
    Refusal refusal;
    if (child < 0 || ::read(channel[0], &refusal, sizeof refusal) != sizeof refusal)
        refusal = {};
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return refusal;
}

// Regression: a file over the capacity was read into the text up to the
// capacity before it was refused, holding as much memory as the capacity.
// The second file's text fits but for its line breaks, which make it over.
TEST(LoadTextFile, FileOverTheCapacityIsRefusedWithoutBeingHeld)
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
        const Refusal refusal = refusalOf(folder.write("large.txt", file.content), kCapacity);
        EXPECT_TRUE(refusal.refused) << file.name;
        if (refusal.peakKiB < 0)
            GTEST_SKIP() << "the peak memory is not measurable here (needs /proc/self/clear_refs)";
        EXPECT_LT(refusal.peakKiB, 16 * 1024)
            << file.name << ": KiB held at the peak, for a capacity of " << kCapacity / 1024 << " KiB";
    }
}

// A log another program goes on writing: no read lease holds the writer off
// when the file is not the user's, and the text is what the file held when
// it was opened. The writer appends as soon as the load has read its first
// piece, after the file's size was taken.
TEST(LoadTextFile, FileGrowingWhileItLoadsGivesTheTextItHadWhenOpened)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to load as a user who does not own the file";
    const TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string lines = repeated("abcdefg\n", 2 * 1024 * 1024);
    const std::filesystem::path file = folder.write("log.txt", lines);
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    const std::string appended(1024 * 1024, 'z');

    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_ACCESS), 0) << std::strerror(errno);
    std::thread appender([&] {
        pollfd firstRead{watch, POLLIN, 0};
        if (::poll(&firstRead, 1, 10'000) == 1) {
            EXPECT_EQ(::write(writer, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
        }
    });
    const std::optional<std::string> result = asNobody([&] { return loadedOrError(file); });
    appender.join();
    ::close(watch);
    ::close(writer);
    if (!result)
        GTEST_SKIP() << "cannot run as uid 65534";
    EXPECT_EQ(std::filesystem::file_size(file), lines.size() + appended.size()) << "the file did not grow";
    EXPECT_TRUE(sameText(*result, "loaded: " + repeated("abcdefg\r\n", 2 * 1024 * 1024)));
}
#endif

} // namespace
} // namespace charcount
