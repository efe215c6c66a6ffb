#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// What the fuzz targets share: the fuzz input read as operations and their
// arguments, the check that ends a run where the code and the plain rules
// disagree, and how the plain rules are compiled.

// The plain rules guide no fuzzing and run over texts grown to hundreds of
// kilobytes: kept out of line and without the fuzzer's instrumentation of
// every comparison, they cost a fraction of it.
#define PLAIN_RULE __attribute__((no_sanitize("coverage"), noinline))

// Ends the run, naming what differed, where `holds` is false.
inline void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Two bytes, or four where they could not reach every value.
    std::size_t below(std::size_t bound)
    {
        std::size_t value = byte() | std::size_t{byte()} << 8;
        if (bound > 0x10000)
            value |= std::size_t{byte()} << 16 | std::size_t{byte()} << 24;
        return bound == 0 ? 0 : value % bound;
    }

    // Short texts made mostly of the characters the wrap treats apart.
    std::string text(std::size_t maxLength)
    {
        static constexpr char kAlphabet[] = {'a', 'b', ' ', ' ', '-', '\t', '\r', '\n', 'x', '\xA0', '\xE0', '\0'};
        std::string text(below(maxLength + 1), 'a');
        for (char& c : text) {
            const std::uint8_t pick = byte();
            c = pick < 240 ? kAlphabet[pick % sizeof kAlphabet] : static_cast<char>(pick);
        }
        return text;
    }

    // `unit` again and again up to `length` characters; an empty one stands
    // for a line of words, spaces, a hyphen and a Tab.
    static std::string repeated(std::string unit, std::size_t length)
    {
        if (unit.empty())
            unit = "ab cd-ef\r\n  \t gh ";
        std::string text = unit.substr(0, length);
        text.reserve(length);
        while (text.size() < length) // the text so far, again
            text.append(text, 0, std::min(text.size(), length - text.size()));
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
