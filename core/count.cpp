#include "count.h"

#include "count_kernels.h"

#include <limits>
#include <stdexcept>

namespace charcount {

std::size_t countByte(std::string_view bytes, char value)
{
    static const detail::CountKernel fastest = detail::runnableCountKernels().back().count;
    return fastest(bytes.data(), bytes.size(), value);
}

void checkCountable(std::size_t length)
{
    // A longer text could hold more matches than a Count can tell.
    if (length > static_cast<std::size_t>(std::numeric_limits<Count>::max()))
        throw std::length_error("Text is too long to count");
}

Count countCharacter(std::string_view text, std::string_view needle)
{
    checkCountable(text.size());
    if (needle.size() != 1)
        return 0;
    return static_cast<Count>(countByte(text, needle.front()));
}

} // namespace charcount
