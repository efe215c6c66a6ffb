#pragma once

// The shapes of the large texts the window's benchmarks load.

#include "text_files.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace bench {

enum class Shape { Lines, OneLineOfWords, OneRun, EmptyLines, HangingSpaces };

inline std::string textOf(Shape shape, std::size_t size)
{
    switch (shape) {
    case Shape::Lines: {
        // A gibibyte is made of one stretch of 64 MiB, cut after a line break
        // and repeated: the load and the count do not see repetition, and it
        // is made in a tenth of the time.
        constexpr std::size_t kStretch = std::size_t{64} << 20;
        if (size <= kStretch)
            return ordinaryText(size, "\r\n");
        std::string stretch = ordinaryText(kStretch, "\r\n");
        stretch.resize(stretch.rfind("\r\n") + 2);
        std::string text;
        text.reserve(size);
        while (text.size() + stretch.size() <= size)
            text += stretch;
        const std::string_view rest = std::string_view(stretch).substr(0, size - text.size());
        text += rest.substr(0, rest.rfind("\r\n") + 2);
        return text;
    }
    case Shape::OneLineOfWords:
        return ordinaryText(size, "");
    case Shape::OneRun: {
        // The same letters with the spaces between the words made letters too.
        std::string text = ordinaryText(size, "");
        std::replace(text.begin(), text.end(), ' ', 'x');
        return text;
    }
    case Shape::HangingSpaces:
        // One letter and then spaces only: they all hang past the right
        // edge of its one line.
        {
            std::string text(size, ' ');
            text.front() = 'a';
            return text;
        }
    case Shape::EmptyLines: {
        std::string text;
        text.reserve(size);
        while (text.size() + 2 <= size)
            text += "\r\n";
        return text;
    }
    }
    return {};
}

} // namespace bench
