// Another program that has a file open for writing: opens the file named by
// its argument for writing, letting others read and write it too, says
// "open" on its standard output and keeps the file open until its standard
// input ends.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2)
        return 2;
    const HANDLE file = ::CreateFileW(arguments[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD done = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "open\n", 5, &done, nullptr);
    char ignored;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &done, nullptr) && done != 0) {
    }
    ::CloseHandle(file);
    return 0;
}
