#include "core/platform/read_only_file.h"

#include "../temp_folder.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace charcount::platform {
namespace {

#if defined(__linux__)
// While a file is read, a writer is turned away; the kernel then signals the
// reader (SIGIO), whose default action would end the program.
TEST(ReadOnlyFile, TurnsAWriterAwayAndOutlivesTheSignalThatFollows)
{
    const test_support::TempFolder folder;
    const std::filesystem::path file = folder.write("text.txt", "abc");
    ReadOnlyFile reading(file);

    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        ::_exit(fd < 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer was let in";

    char bytes[4];
    EXPECT_EQ(reading.read(bytes, sizeof bytes), 3u);
}
#endif

TEST(ReadOnlyFile, ReportsTheSizeOfARegularFile)
{
    const test_support::TempFolder folder;
    const ReadOnlyFile file(folder.write("text.txt", "abcde"));
    EXPECT_EQ(file.sizeAtOpen(), 5u);
}

TEST(ReadOnlyFile, ReadsFromTheStartAgainOnceRewound)
{
    const test_support::TempFolder folder;
    ReadOnlyFile file(folder.write("text.txt", "abcde"));
    char bytes[8];
    ASSERT_EQ(file.read(bytes, 3), 3u);
    file.rewind();
    ASSERT_EQ(file.read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "abcde");
}

} // namespace
} // namespace charcount::platform
