#pragma once

#include "fuzz_input.h"

#include "memo/visual_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// The plain rules the fuzzed document's lines and its word wrap are checked
// against, written as they read rather than fast.

PLAIN_RULE inline std::size_t lineOf(const std::string& text, std::size_t offset)
{
    std::size_t line = 0;
    for (std::size_t i = 0; i < offset; ++i)
        line += text[i] == '\n';
    return line;
}

PLAIN_RULE inline std::size_t lineStartOf(const std::string& text, std::size_t line)
{
    std::size_t start = 0;
    for (std::size_t k = 0; k < line; ++k)
        start = text.find('\n', start) + 1;
    return start;
}

// The wrap written from the rules as they read: a line takes the longest run
// of characters that fits (its trailing spaces not counted, its first
// character always fitting) and breaks after the last space, Tab or hyphen
// in it, if any, else after the run. A hard line's wrap depends on nothing before
// it, so a stretch of the wrap can start at any hard line's start.
struct ReferenceWrap {
    const charcount::memo::CharWidths& widths;
    double width;

    PLAIN_RULE double advance(unsigned char c, double x) const
    {
        if (c == '\t' && widths.tabStop > 0)
            return (std::floor(x / widths.tabStop) + 1) * widths.tabStop - x;
        return widths.advance[c];
    }

    // The end of the longest run of [from, to) from `from` on that fits. A
    // space adds nothing to the width of the run it ends: only the width up
    // to each other character is compared.
    PLAIN_RULE std::size_t longestFit(const std::string& text, std::size_t from, std::size_t to) const
    {
        if (to - from <= 1)
            return to;
        double x = advance(static_cast<unsigned char>(text[from]), 0);
        std::size_t end = from + 1;
        for (; end < to; ++end) {
            const double w = advance(static_cast<unsigned char>(text[end]), x);
            if (text[end] != ' ' && x + w > width)
                break;
            x += w;
        }
        return end;
    }

    // The visual line starts from the start of the hard line before the one
    // holding `offset` (or from 0) up to `after` lines after the one holding
    // it; `toEnd` when they reach the text's last line.
    struct Stretch {
        std::vector<std::size_t> starts;
        bool toEnd = false;
    };
    PLAIN_RULE Stretch stretch(const std::string& text, std::size_t offset, std::size_t after) const
    {
        const auto lineStartBefore = [&](std::size_t at) {
            const std::size_t lf = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
            return lf == std::string::npos ? 0 : lf + 1;
        };
        const std::size_t lineStart = lineStartBefore(offset);
        Stretch stretch{{lineStart == 0 ? 0 : lineStartBefore(lineStart - 1)}};
        std::size_t start = stretch.starts.front();
        std::size_t lf = text.find('\n', start);
        for (std::size_t past = 0; past <= after;) {
            std::size_t contentEnd = lf == std::string::npos ? text.size() : lf;
            if (contentEnd > start && lf != std::string::npos && text[contentEnd - 1] == '\r')
                --contentEnd;
            const std::size_t fit = longestFit(text, start, contentEnd);
            if (fit == contentEnd) {
                if (lf == std::string::npos) {
                    stretch.toEnd = true;
                    break;
                }
                start = lf + 1;
                lf = text.find('\n', start);
            } else {
                std::size_t end = fit;
                for (std::size_t b = fit; b > start; --b)
                    if (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '-') {
                        end = b;
                        break;
                    }
                start = end;
            }
            stretch.starts.push_back(start);
            past += start > offset;
        }
        return stretch;
    }

    // The x of each offset from `start` to `end` on the line starting at
    // `start`; what hangs past the width stands at it.
    PLAIN_RULE std::vector<double> xs(const std::string& text, std::size_t start, std::size_t end) const
    {
        std::vector<double> xs{0};
        double x = 0;
        for (std::size_t i = start; i < end; ++i) {
            x += advance(static_cast<unsigned char>(text[i]), x);
            xs.push_back(std::min(x, width));
        }
        return xs;
    }
};
