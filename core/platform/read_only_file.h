#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

// The little the loader needs of the system's files, one implementation per
// system: read_only_file_posix.cpp and read_only_file_windows.cpp.
namespace charcount::platform {

// The system's own description of why a file could not be opened or read: in
// UTF-8 on Windows, in the locale's encoding elsewhere.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file open for reading only, while no other process may hold it open for
// writing; closed when destroyed. It never waits for data: a pipe or a device
// gives what it holds at the moment, and then its end.
class ReadOnlyFile {
public:
    // Throws FileError when the file cannot be opened, or when another
    // process has it open for writing.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The size the system reported for the file when it was opened, or 0 for
    // a file that has none (a pipe, a device) or reports none (files under
    // /proc, which have content all the same).
    std::uint64_t sizeAtOpen() const { return sizeAtOpen_; }

    // Reads up to `size` bytes into `into` and returns how many; 0 at the end.
    // Throws FileError on a read error.
    std::size_t read(char* into, std::size_t size);

    // Goes back to the start of a file that has a size, for reading it again.
    // Throws FileError when the system cannot.
    void rewind();

private:
    std::intptr_t handle_;
    std::uint64_t sizeAtOpen_ = 0;
};

// The file's full path, the name expanded against the current folder, as
// messages name it, every character kept: in UTF-8 on Windows, as the path's
// own bytes elsewhere.
std::string fullPathName(const std::filesystem::path& path);

} // namespace charcount::platform
