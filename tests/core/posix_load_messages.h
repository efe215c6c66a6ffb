#pragma once

#include <filesystem>
#include <string>

namespace charcount::test_support {

// The message for a file that cannot be opened on POSIX systems: its path as
// the system names it, and the system's reason.
inline std::string cannotOpen(const std::filesystem::path& path, const std::string& reason)
{
    return "Cannot open file \"" + path.string() + "\". " + reason;
}

} // namespace charcount::test_support
