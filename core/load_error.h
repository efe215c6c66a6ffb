#pragma once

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

// A text refused because it would be longer than the text area's capacity,
// whether a file's text being loaded or the text area's own growing by an
// edit: one refusal with one message, which the window shows as it stands.
class CapacityExceeded : public LoadError {
public:
    CapacityExceeded()
        : LoadError("Text exceeds memo capacity")
    {
    }
};

} // namespace charcount
