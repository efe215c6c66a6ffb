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

namespace charcount::platform {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The system's text for an error, in the ANSI code page.
[[noreturn]] void throwSystemError(DWORD error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "System error " + std::to_string(error);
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
            sizeHint_ = static_cast<std::uint64_t>(size.QuadPart);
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

std::string nativeNarrowName(const std::filesystem::path& path)
{
    // The ANSI code page; a character it lacks becomes its default character
    // rather than failing the message that names the file.
    const std::wstring& wide = path.native();
    if (wide.empty())
        return {};
    const int wideLength = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace charcount::platform
