#include "count.h"

#include <algorithm>

namespace charcount {

Count countCharacter(std::string_view text, std::string_view needle)
{
    if (needle.size() != 1)
        return 0;
    return static_cast<Count>(std::count(text.begin(), text.end(), needle[0]));
}

} // namespace charcount
