#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace charcount::test_support {

// `count` copies of `part`, for texts too large to write out.
inline std::string repeated(std::string_view part, std::size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Texts compared with a short report: their sizes and the first difference,
// shown as bytes, rather than two walls of line breaks.
inline ::testing::AssertionResult sameText(std::string_view actual, std::string_view expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()), expected.begin()).first
        - actual.begin());
    const auto bytesFrom = [at](std::string_view text) {
        std::string shown;
        for (std::size_t i = at; i < std::min(text.size(), at + 8); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(text[i]));
            shown += hex;
        }
        return shown.empty() ? std::string(" (end)") : shown;
    };
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << " (expected); first difference at " << at << ":" << bytesFrom(actual)
                                         << " instead of" << bytesFrom(expected);
}

} // namespace charcount::test_support
