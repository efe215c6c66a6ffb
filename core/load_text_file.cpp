#include "load_text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace charcount {

Text loadTextFile(const std::filesystem::path& path, std::size_t capacity)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw LoadError("Cannot open file \"" + std::filesystem::absolute(path).string() + "\". "
                        + std::strerror(errno));
    Text text;
    char c;
    char previous = 0;
    while (in.get(c) && c != '\0') {
        if (c == '\n' && previous != '\r')
            text.push_back('\r');
        if (previous == '\r' && c != '\n')
            text.push_back('\n');
        text.push_back(c);
        previous = c;
    }
    if (previous == '\r')
        text.push_back('\n');
    if (text.size() > capacity)
        throw LoadError("Text exceeds memo capacity");
    return text;
}

} // namespace charcount
