// What loading does with the system's files on POSIX systems: the messages
// for names and folders, rights, and files other programs write.
#include "core/load_text_file.h"

#include "child_process.h"
#include "load_result.h"
#include "posix_load_messages.h"
#include "temp_folder.h"
#include "text_comparison.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace charcount {
namespace {

using test_support::cannotOpen;
using test_support::ChildUser;
using test_support::inChild;
using test_support::kNoLimit;
using test_support::loadError;
using test_support::repeated;
using test_support::sameText;
using test_support::TempFolder;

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
    const std::optional<std::string> result = inChild([&] { return loadError(file); }, ChildUser::Nobody);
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
    const std::optional<std::string> result = inChild([&] { return loadedOrError(file); }, ChildUser::Nobody);
    ::close(writer);
    if (!result)
        GTEST_SKIP() << "cannot run as uid 65534";
    EXPECT_EQ(*result, "loaded: x\r\n");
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
    const std::optional<std::string> result = inChild([&] { return loadedOrError(file); }, ChildUser::Nobody);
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
