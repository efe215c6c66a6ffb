// What loading does with the system's files on Windows: share modes, wide
// file names, the system's error texts and names that are not plain files.
#include "core/load_text_file.h"

#include "load_result.h"
#include "temp_folder.h"

#include "row_name.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace charcount {
namespace {

using test_support::kNoLimit;
using test_support::loadError;
using test_support::TempFolder;

std::string utf8(std::u8string_view text)
{
    return std::string(text.begin(), text.end());
}

// The system's own text for an error code, as it gives it.
std::string systemText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return "(the system has no text for error " + std::to_string(code) + ")";
    const std::string shown = utf8(std::filesystem::path(std::wstring(text, length)).u8string());
    ::LocalFree(text);
    return shown;
}

// The message for a file that cannot be opened with the system's error
// `code`: its full path, and the system's text for the code without what
// ends it (the periods, spaces and line breaks).
std::string cannotOpen(const std::filesystem::path& fullPath, DWORD code)
{
    std::string reason = systemText(code);
    while (!reason.empty() && (reason.back() == '.' || static_cast<unsigned char>(reason.back()) <= 32))
        reason.pop_back();
    return "Cannot open file \"" + utf8(fullPath.u8string()) + "\". " + reason;
}

// Whether `message` is that message for one of `codes`: where systems differ
// in the error they give.
::testing::AssertionResult isCannotOpenWithOneOf(const std::string& message, const std::filesystem::path& fullPath,
                                                 std::initializer_list<DWORD> codes)
{
    for (const DWORD code : codes)
        if (message == cannotOpen(fullPath, code))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not the message for any of the expected errors: " << message;
}

std::string loaded(const std::filesystem::path& path)
{
    return std::string(loadTextFile(path, kNoLimit));
}

// SystemTextInMessage: the messages that carry a system text, a suite of
// their own, which runs again with the system's texts in Russian.
//
// Every text the tests meet is the system's, ended as the system ends it:
// with a period and a line break, which the message leaves out.
TEST(SystemTextInMessage, SystemTextsOfTheErrorsEndInAPeriodAndALineBreak)
{
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                             ERROR_INVALID_HANDLE}) {
        const std::string text = systemText(code);
        ASSERT_GE(text.size(), 3u) << code;
        EXPECT_EQ(text.back(), '\n') << code;
        EXPECT_NE(text.find('.', text.size() - 3), std::string::npos) << code << ": " << text;
    }
}

TEST(SystemTextInMessage, MissingFileIsNamedWithItsFullPathAndTheSystemsReason)
{
    const TempFolder folder;
    const std::filesystem::path missing = folder.path() / L"missing.txt";
    EXPECT_EQ(loadError(missing), cannotOpen(missing, ERROR_FILE_NOT_FOUND));
    const std::filesystem::path inMissingFolder = folder.path() / L"no-such-folder" / L"file.txt";
    EXPECT_EQ(loadError(inMissingFolder), cannotOpen(inMissingFolder, ERROR_PATH_NOT_FOUND));
}

TEST(SystemTextInMessage, RelativePathIsExpandedAgainstTheCurrentFolderWithBackslashes)
{
    const std::filesystem::path current = std::filesystem::current_path();
    EXPECT_EQ(loadError(L"no-such-folder/../no-such-file.txt"),
              cannotOpen(current / L"no-such-file.txt", ERROR_FILE_NOT_FOUND));
}

TEST(SystemTextInMessage, FolderIsRefused)
{
    const TempFolder folder;
    EXPECT_EQ(loadError(folder.path()), cannotOpen(folder.path(), ERROR_ACCESS_DENIED));
}

struct NameCase {
    const char* name;
    std::filesystem::path fileName;
    std::string shown; // UTF-8
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class WideFileNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    TempFolder folder_;
};

// The window passes a chosen name as UTF-16.
TEST_P(WideFileNameTest, LoadsAndIsShownWithEveryCharacterAsItIs)
{
    const std::filesystem::path file = folder_.write(GetParam().fileName, "a\nb");
    EXPECT_EQ(loaded(file), "a\r\nb");

    const std::filesystem::path missing = folder_.path() / (GetParam().fileName.wstring() + L".missing");
    const std::string message = loadError(missing);
    EXPECT_EQ(message, cannotOpen(missing, ERROR_FILE_NOT_FOUND));
    EXPECT_NE(message.find("\\" + GetParam().shown + ".missing\""), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, WideFileNameTest,
                         ::testing::Values(NameCase{"Cyrillic", L"\u0444\u0430\u0439\u043B.txt",
                                                    "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt"},
                                           NameCase{"CyrillicFromUtf8", std::filesystem::path(u8"Ёлка ёж.txt"),
                                                    "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD1\x91\xD0\xB6.txt"},
                                           NameCase{"Cjk", L"\u6587\u4EF6.txt", "\xE6\x96\x87\xE4\xBB\xB6.txt"},
                                           NameCase{"OutsideTheBasicPlane", L"\U0001F600.txt", "\xF0\x9F\x98\x80.txt"}),
                         charcount::test_support::rowName);

// Opened by another handle in the same process with the given access and
// sharing; whether the load then goes through.
struct HolderCase {
    const char* name;
    DWORD access;
    DWORD share;
    bool loads;
};

void PrintTo(const HolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileHeldOpenTest : public ::testing::TestWithParam<HolderCase> {
protected:
    TempFolder folder_;
};

TEST_P(FileHeldOpenTest, IsRefusedOnlyWhileSomeoneMayWriteItOrDeniesReading)
{
    const HolderCase& c = GetParam();
    const std::filesystem::path file = folder_.write(L"held.txt", "x\n");
    const HANDLE holder = ::CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
    if (c.loads)
        EXPECT_EQ(loadError(file), "(loaded)");
    else
        EXPECT_EQ(loadError(file), cannotOpen(file, ERROR_SHARING_VIOLATION));
    ::CloseHandle(holder);
    EXPECT_EQ(loaded(file), "x\r\n");
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(Cases, FileHeldOpenTest,
                         ::testing::Values(HolderCase{"ReaderSharingAll", GENERIC_READ, kShareAll, true},
                                           HolderCase{"ReaderDenyingWriters", GENERIC_READ, FILE_SHARE_READ, true},
                                           HolderCase{"WriterSharingAll", GENERIC_WRITE, kShareAll, false},
                                           HolderCase{"ReaderAndWriter", GENERIC_READ | GENERIC_WRITE, kShareAll,
                                                      false},
                                           HolderCase{"AppenderSharingAll", FILE_APPEND_DATA, kShareAll, false},
                                           HolderCase{"ReaderDenyingReaders", GENERIC_READ, FILE_SHARE_WRITE, false}),
                         charcount::test_support::rowName);

// A second program, hold_open_for_writing.exe beside this one, that has the
// file open for writing until it is told to let go.
class WriterInAnotherProcess {
public:
    explicit WriterInAnotherProcess(const std::filesystem::path& file)
    {
        wchar_t self[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::filesystem::path program =
            std::filesystem::path(std::wstring(self, length)).replace_filename(L"hold_open_for_writing.exe");

        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        if (!::CreatePipe(&childInput, &input_, &inherited, 0) || !::CreatePipe(&output_, &childOutput, &inherited, 0))
            return;
        ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = childOutput;
        std::wstring commandLine = L"\"" + program.wstring() + L"\" \"" + file.wstring() + L"\"";
        const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                              nullptr, &startup, &process_);
        ::CloseHandle(childInput);
        ::CloseHandle(childOutput);
        if (!started)
            return;
        char said[5];
        DWORD got = 0;
        open_ = ::ReadFile(output_, said, sizeof said, &got, nullptr) && std::string_view(said, got) == "open\n";
    }
    ~WriterInAnotherProcess()
    {
        letGo();
        if (output_)
            ::CloseHandle(output_);
        if (process_.hProcess) {
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
    }
    WriterInAnotherProcess(const WriterInAnotherProcess&) = delete;
    WriterInAnotherProcess& operator=(const WriterInAnotherProcess&) = delete;

    bool open() const { return open_; }

    // Ends its input, and waits until it has closed the file and ended.
    bool letGo()
    {
        if (input_) {
            ::CloseHandle(input_);
            input_ = nullptr;
        }
        return process_.hProcess && ::WaitForSingleObject(process_.hProcess, 30'000) == WAIT_OBJECT_0;
    }

private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool open_ = false;
};

TEST(LoadTextFile, FileAnotherProgramHasOpenForWritingIsRefusedUntilItIsClosed)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.write(L"\u0437\u0430\u043D\u044F\u0442.txt", "x\n");
    WriterInAnotherProcess writer(file);
    ASSERT_TRUE(writer.open()) << "the other program did not open the file";
    EXPECT_EQ(loadError(file), cannotOpen(file, ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(writer.letGo());
    EXPECT_EQ(loaded(file), "x\r\n");
}

// Without the long-path prefix the system may refuse a name past MAX_PATH, or
// a part of it past 255 characters; where it does, the message says why.
TEST(LoadTextFile, NameTooLongIsLoadedOrRefusedWithTheSystemsReason)
{
    const TempFolder folder;
    const std::filesystem::path longPart = folder.path() / (std::wstring(300, L'a') + L".txt");
    EXPECT_TRUE(isCannotOpenWithOneOf(loadError(longPart), longPart,
                                      {ERROR_FILENAME_EXCED_RANGE, ERROR_INVALID_NAME, ERROR_FILE_NOT_FOUND}));

    // A file that exists, more than MAX_PATH characters down, made with the
    // prefix that lifts the limit.
    std::wstring folders = L"\\\\?\\" + folder.path().wstring();
    for (int level = 0; level < 3; ++level) {
        folders += L"\\" + std::wstring(100, wchar_t(L'b' + level));
        ASSERT_TRUE(::CreateDirectoryW(folders.c_str(), nullptr)) << ::GetLastError();
    }
    const std::wstring deep = folders + L"\\deep.txt";
    const HANDLE created = ::CreateFileW(deep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE) << ::GetLastError();
    DWORD written = 0;
    ::WriteFile(created, "a\nb", 3, &written, nullptr);
    ::CloseHandle(created);

    const std::filesystem::path unprefixed = deep.substr(4);
    ASSERT_GT(unprefixed.native().size(), std::size_t{MAX_PATH});
    const std::string result = loadError(unprefixed);
    if (result != "(loaded)")
        EXPECT_TRUE(isCannotOpenWithOneOf(result, unprefixed, {ERROR_FILENAME_EXCED_RANGE, ERROR_PATH_NOT_FOUND}));
    else
        EXPECT_EQ(loaded(unprefixed), "a\r\nb");
    // TempFolder cannot remove what it cannot name.
    ::DeleteFileW(deep.c_str());
    for (int level = 0; level < 3; ++level) {
        ::RemoveDirectoryW(folders.c_str());
        folders.erase(folders.rfind(L'\\'));
    }
}

// A pipe whose writer has written nothing yet gives an empty text at once,
// rather than a program that waits for the writer.
TEST(LoadTextFile, PipeWithNothingInItGivesEmptyTextWithoutWaiting)
{
    const std::wstring name = L"\\\\.\\pipe\\charcount-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE writer =
        ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << ::GetLastError();
    EXPECT_EQ(loadError(name), "(loaded)");
    ::CloseHandle(writer);
}

struct DeviceCase {
    const char* name;
    std::filesystem::path path;
    const char* fullPath;
};

void PrintTo(const DeviceCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceNameTest : public ::testing::TestWithParam<DeviceCase> {};

// A device gives no text file, and the console would wait for typing: each
// is refused at once, never read. The console cannot be opened at all by a
// program without one, as the window is.
TEST_P(DeviceNameTest, IsRefusedWithoutWaiting)
{
    const std::string message = loadError(GetParam().path);
    const std::string named = std::string("Cannot open file \"") + GetParam().fullPath + "\". ";
    if (message != named + "The file is a device") {
        EXPECT_EQ(message, cannotOpen(GetParam().fullPath, ERROR_INVALID_HANDLE));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceNameTest,
                         ::testing::Values(DeviceCase{"Nul", L"NUL", "\\\\.\\NUL"},
                                           DeviceCase{"NulAsADevicePath", L"\\\\.\\NUL", "\\\\.\\NUL"},
                                           DeviceCase{"Con", L"con", "\\\\.\\con"},
                                           DeviceCase{"ConsoleInput", L"CONIN$", "\\\\.\\CONIN$"}),
                         charcount::test_support::rowName);

// Before Windows 11 a device name is a device in any folder and with any
// extension; from then on only as the name alone.
TEST(LoadTextFile, DeviceNameInAFolderIsTheDeviceOrAMissingFile)
{
    const TempFolder folder;
    const std::filesystem::path inFolder = folder.path() / L"nul.txt";
    const std::string message = loadError(inFolder);
    if (message != "Cannot open file \"\\\\.\\nul\". The file is a device") {
        EXPECT_EQ(message, cannotOpen(inFolder, ERROR_FILE_NOT_FOUND));
    }
}

} // namespace
} // namespace charcount
