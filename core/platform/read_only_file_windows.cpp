#include "read_only_file.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

namespace charcount::platform {

namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// A lone surrogate, which a Windows file name may hold, becomes U+FFFD.
std::string utf8(const wchar_t* wide, std::size_t size)
{
    if (size == 0)
        return {};
    const int wideLength = static_cast<int>(size);
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The system's text for an error, in the user's language. Asked for in UTF-16
// and passed on in UTF-8: the ANSI code page cannot hold every language's
// text.
[[noreturn]] void throwSystemError(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? utf8(text, length) : "System error " + std::to_string(error);
    ::LocalFree(text);
    throw FileError(message);
}

} // namespace

// FILE_SHARE_READ alone: others may go on reading the file, none may have it
// open for writing, before or while it is read (ERROR_SHARING_VIOLATION).
ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throwSystemError(::GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(file);

    const DWORD type = ::GetFileType(file);
    if (type == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(file, &size))
            sizeAtOpen_ = static_cast<std::uint64_t>(size.QuadPart);
    } else if (type != FILE_TYPE_PIPE) {
        // A console or another character device can be read only by waiting
        // for it.
        ::CloseHandle(file);
        throw FileError("The file is a device");
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::CloseHandle(handleOf(handle_));
}

std::size_t ReadOnlyFile::read(char* into, std::size_t size)
{
    const HANDLE file = handleOf(handle_);
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    if (::GetFileType(file) == FILE_TYPE_PIPE) {
        // A pipe gives what it holds at the moment, without waiting.
        DWORD available = 0;
        if (!::PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE)
                return 0;
            throwSystemError(error);
        }
        wanted = std::min(wanted, available);
        if (wanted == 0)
            return 0;
    }
    DWORD got = 0;
    if (!::ReadFile(file, into, wanted, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE)
            return 0;
        throwSystemError(error);
    }
    return got;
}

void ReadOnlyFile::rewind()
{
    if (!::SetFilePointerEx(handleOf(handle_), LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        throwSystemError(::GetLastError());
}

// The system's own expansion, which also knows the names that the standard
// library's paths do not: devices (\\.\NUL), network shares (\\server\share)
// and long-path names (\\?\C:\...).
std::string fullPathName(const std::filesystem::path& path)
{
    const std::wstring& name = path.native();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return utf8(name.data(), name.size());
        if (length < full.size()) {
            full.resize(length);
            return utf8(full.data(), full.size());
        }
        full.resize(length);
    }
}

} // namespace charcount::platform
