#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace charcount::test_support {

// The rule the normaliser keeps, one character at a time: every CR LF pair,
// lone CR and lone LF becomes one CR LF pair; nothing else changes.
inline std::string normalisedByTheRule(std::string_view text)
{
    std::string out(2 * text.size(), '\0');
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out[end++] = '\r';
            out[end++] = '\n';
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out[end++] = text[i];
        }
    }
    out.resize(end);
    return out;
}

// What kinds of line break a random text has.
enum class Breaks { LfOnly, CrOnly, CrLfPairs, AnyMix };

// A random text where each character is a line break with the chance
// `density` (a CR LF pair counting as one), the others drawn from every byte
// value but CR and LF.
inline std::string randomText(std::size_t size, double density, Breaks breaks, std::mt19937& random)
{
    std::bernoulli_distribution isBreak(density);
    static constexpr const char* kMixed[] = {"\n", "\r", "\r\n"};
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    while (text.size() < size) {
        if (!isBreak(random)) {
            char c;
            do
                c = static_cast<char>(byte(random));
            while (c == '\r' || c == '\n');
            text += c;
            continue;
        }
        switch (breaks) {
        case Breaks::LfOnly:
            text += '\n';
            break;
        case Breaks::CrOnly:
            text += '\r';
            break;
        case Breaks::CrLfPairs:
            text += "\r\n";
            break;
        case Breaks::AnyMix:
            text += kMixed[kind(random)];
            break;
        }
    }
    text.resize(size);
    return text;
}

} // namespace charcount::test_support
