#include "core/platform/read_only_file.h"

#include "../temp_folder.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace charcount::platform {
namespace {

struct OpenerCase {
    const char* name;
    // What the second opener asks for; it must fit what the reader shares.
    DWORD access;
    // What the second opener tolerates; it must cover the access the reader already holds, so
    // either side can cause the refusal.
    DWORD share;
    bool admitted;
};

void PrintTo(const OpenerCase& c, std::ostream* out)
{
    *out << c.name;
}

class WhileReadingTest : public ::testing::TestWithParam<OpenerCase> {
protected:
    test_support::TempFolder folder_;
};

// While the file is read, others may read it but none may open it to write.
TEST_P(WhileReadingTest, OnlyReadersAreLetIn)
{
    const OpenerCase& c = GetParam();
    const std::filesystem::path file = folder_.write(L"text.txt", "abc");
    ReadOnlyFile reading(file);

    const HANDLE other = ::CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    // Taken before any other call can overwrite it; it has meaning only if the open failed.
    const DWORD error = ::GetLastError();
    if (c.admitted) {
        EXPECT_NE(other, INVALID_HANDLE_VALUE) << error;
    } else {
        EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "let in";
        EXPECT_EQ(error, DWORD{ERROR_SHARING_VIOLATION});
    }
    if (other != INVALID_HANDLE_VALUE)
        ::CloseHandle(other);

    char bytes[4];
    EXPECT_EQ(reading.read(bytes, sizeof bytes), 3u);
}

// Shares everything, so a refusal with this mode can only come from what the reader denies.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(Cases, WhileReadingTest,
                         ::testing::Values(OpenerCase{"Reader", GENERIC_READ, kShareAll, true},
                                           OpenerCase{"ReaderDenyingWriters", GENERIC_READ, FILE_SHARE_READ, true},
                                           OpenerCase{"Writer", GENERIC_WRITE, kShareAll, false},
                                           OpenerCase{"Appender", FILE_APPEND_DATA, kShareAll, false},
                                           OpenerCase{"ReaderAndWriter", GENERIC_READ | GENERIC_WRITE, kShareAll,
                                                      false},
                                           OpenerCase{"ReaderDenyingReaders", GENERIC_READ, FILE_SHARE_WRITE, false}),
                         charcount::test_support::rowName);

TEST(ReadOnlyFile, ReportsTheSizeOfARegularFile)
{
    const test_support::TempFolder folder;
    const ReadOnlyFile file(folder.write(L"text.txt", "abcde"));
    EXPECT_EQ(file.sizeAtOpen(), 5u);
}

TEST(ReadOnlyFile, ReadsFromTheStartAgainOnceRewound)
{
    const test_support::TempFolder folder;
    ReadOnlyFile file(folder.write(L"text.txt", "abcde"));
    char bytes[8];
    ASSERT_EQ(file.read(bytes, 3), 3u);
    file.rewind();
    ASSERT_EQ(file.read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "abcde");
}

// The file is closed with the object: a writer is let in afterwards.
TEST(ReadOnlyFile, LetsWritersInOnceClosed)
{
    const test_support::TempFolder folder;
    const std::filesystem::path file = folder.write(L"text.txt", "abc");
    {
        const ReadOnlyFile reading(file);
    }
    const HANDLE writer = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << ::GetLastError();
    if (writer != INVALID_HANDLE_VALUE)
        ::CloseHandle(writer);
}

} // namespace
} // namespace charcount::platform
