#pragma once

#include "count.h"
#include "text.h"

#include <string_view>

namespace charcount {

// The line the result label shows: "текст содержит <count> символов <needle>",
// in Windows-1251, the needle unchanged.
Text resultLine(Count count, std::string_view needle);

} // namespace charcount
