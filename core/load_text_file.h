#pragma once

#include "load_error.h"
#include "text.h"

#include <cstddef>
#include <filesystem>

namespace charcount {

// Reads the file at `path` whole, byte for byte, and returns the text the text
// area is to hold: every CR LF, lone CR and lone LF made CR LF, and the text
// cut before the first zero byte.
// Throws LoadError with "Cannot open file "<full path>". <reason>" when the file
// cannot be opened or read, and CapacityExceeded when the result would be
// longer than `capacity` characters.
Text loadTextFile(const std::filesystem::path& path, std::size_t capacity);

} // namespace charcount
