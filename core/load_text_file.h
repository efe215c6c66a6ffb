#pragma once

#include "text.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>

namespace charcount {

// A failed load. The message is ready to show and names the file as the user
// knows it, never through Windows-1251: on Windows it is UTF-8; elsewhere it
// holds the file name's own bytes and the system's text in the locale's
// encoding, both UTF-8 on the systems the program runs on.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file at `path` whole, byte for byte, and returns the text the text
// area is to hold: every CR LF, lone CR and lone LF made CR LF, and the text
// cut before the first zero byte.
// Throws LoadError with "Cannot open file "<full path>". <reason>" when the file
// cannot be opened or read, and "Text exceeds memo capacity" when the result
// would be longer than `capacity` characters.
Text loadTextFile(const std::filesystem::path& path, std::size_t capacity);

} // namespace charcount
