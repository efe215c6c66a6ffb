#include "result_line.h"

#include <string>

namespace charcount {

Text resultLine(Count count, std::string_view needle)
{
    Text line = "\xF2\xE5\xEA\xF1\xF2 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 ";
    line += std::to_string(count).c_str();
    line += " \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 ";
    line.append(needle.data(), needle.size());
    return line;
}

} // namespace charcount
