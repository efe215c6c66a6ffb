/*
 * Joins a quoted path and a trimmed reason into one message.
 */
#include "open_error_message.h"

namespace charcount {

std::string openErrorMessage(std::string_view fullPath, std::string_view systemReason)
{
    // Without the cast, UTF-8 bytes above 127 could be negative and get trimmed.
    while (!systemReason.empty()
           && (systemReason.back() == '.' || static_cast<unsigned char>(systemReason.back()) <= 32))
        systemReason.remove_suffix(1);
    std::string message = "Cannot open file \"";
    message += fullPath;
    message += "\". ";
    message += systemReason;
    return message;
}

} // namespace charcount
