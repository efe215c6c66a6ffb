#pragma once

#include <string>
#include <string_view>

namespace charcount {

// "Cannot open file "<full path>". <reason>", the reason being the system's
// description of the error without its trailing periods, spaces and line
// breaks (every character of code 32 or below): the error box ends the
// sentence itself.
std::string openErrorMessage(std::string_view fullPath, std::string_view systemReason);

} // namespace charcount
