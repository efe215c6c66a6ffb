// What loading does on POSIX systems with files that are not regular files:
// FIFOs, devices, terminals, sockets and the files of /proc.
#include "core/load_text_file.h"

#include "load_result.h"
#include "posix_load_messages.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace charcount {
namespace {

using test_support::cannotOpen;
using test_support::kNoLimit;
using test_support::loadError;
using test_support::TempFolder;

TEST(LoadNonRegularFile, FifoWithoutWriterGivesEmptyTextWithoutWaiting)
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

TEST(LoadNonRegularFile, CharacterDevicesAreReadWithoutWaiting)
{
    EXPECT_EQ(std::string(loadTextFile("/dev/null", kNoLimit)), "");
    // Endless, but its first byte is zero, where the text ends.
    EXPECT_EQ(std::string(loadTextFile("/dev/zero", kNoLimit)), "");
}

TEST(LoadNonRegularFile, TerminalGivesWhatWasTypedWithoutWaiting)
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

TEST(LoadNonRegularFile, SocketIsRefused)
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
TEST(LoadNonRegularFile, ReadErrorIsAnErrorNotAShortenedText)
{
    EXPECT_EQ(loadError("/proc/self/mem"), cannotOpen("/proc/self/mem", "Input/output error"));
}

// Files under /proc report a size of 0 and have content all the same.
TEST(LoadNonRegularFile, FileReportingNoSizeIsReadToItsEnd)
{
    EXPECT_EQ(std::string(loadTextFile("/proc/sys/kernel/ostype", kNoLimit)), "Linux\r\n");
}
#endif

} // namespace
} // namespace charcount
