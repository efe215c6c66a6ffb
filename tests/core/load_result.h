#pragma once

#include "core/load_text_file.h"

#include <filesystem>
#include <limits>
#include <string>

namespace charcount::test_support {

// A capacity that no test file reaches.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The message a load fails with, or "(loaded)" when it does not fail.
inline std::string loadError(const std::filesystem::path& path, std::size_t capacity = kNoLimit)
{
    try {
        loadTextFile(path, capacity);
    } catch (const LoadError& error) {
        return error.what();
    }
    return "(loaded)";
}

} // namespace charcount::test_support
