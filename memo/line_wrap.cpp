#include "line_wrap.h"

#include "visual_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace charcount::memo {

namespace {

// Characters the loop must stop for: a Tab's width depends on where it
// stands, a CR has none before an LF, an LF ends the line.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    special[static_cast<unsigned char>('\t')] = true;
    special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>('\n')] = true;
    return special;
}();

// A line may break after these: a Tab separates words as a space does.
constexpr std::array<bool, 256> kBreakAfter = [] {
    std::array<bool, 256> after{};
    after[static_cast<unsigned char>(' ')] = true;
    after[static_cast<unsigned char>('\t')] = true;
    after[static_cast<unsigned char>('-')] = true;
    return after;
}();

// The end of the run of spaces from `p` on, thirty-two at a time: the
// window's load and count of a letter and 20 million spaces take 3.4 ms this
// way, 3.7 ms eight at a time and 15 ms one at a time (std::find_if).
const unsigned char* endOfSpaces(const unsigned char* p, const unsigned char* last)
{
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
    for (std::uint64_t words[4]; last - p >= static_cast<std::ptrdiff_t>(sizeof words); p += sizeof words) {
        std::memcpy(words, p, sizeof words);
        std::uint64_t others = 0;
        for (const std::uint64_t word : words)
            others |= word ^ kEightSpaces;
        if (others != 0)
            break;
    }
    return std::find_if(p, last, [](unsigned char c) { return c != ' '; });
}

} // namespace

LineWrapper::LineWrapper(const Document& document, const CharWidths& widths, double width)
    : document_(&document)
    , widths_(&widths)
    , width_(width)
{
}

double LineWrapper::advance(unsigned char c, double x) const
{
    if (c == '\t' && widths_->tabStop > 0)
        return (std::floor(x / widths_->tabStop) + 1) * widths_->tabStop - x;
    return widths_->advance[c];
}

std::string_view LineWrapper::spanFrom(Offset offset)
{
    if (offset < spanStart_ || offset >= spanStart_ + span_.size()) {
        span_ = document_->spanAt(offset);
        spanStart_ = offset;
    }
    return span_.substr(offset - spanStart_);
}

Offset LineWrapper::next(Offset start)
{
    // The one loop a first wrap of a long line spends its time in: the
    // common character takes no branch that depends on the text but the
    // rare overflow, so that the loop runs near the speed of adding widths.
    const Offset size = document_->size();
    const std::array<double, 256>& advances = widths_->advance;
    const double width = width_;
    double x = 0;
    Offset breakAfter = start; // the last place the line may break, if past `start`
    for (Offset at = start; at < size;) {
        const std::string_view span = spanFrom(at);
        const auto* const first = reinterpret_cast<const unsigned char*>(span.data());
        const auto* const last = first + span.size();
        const auto* const lineFirst = at == start ? first : nullptr;
        const Offset base = at;
        for (const unsigned char* p = first; p != last; ++p) {
            const unsigned char c = *p;
            double w = advances[c];
            if (kSpecial[c]) [[unlikely]] {
                if (c == '\n')
                    return base + static_cast<std::size_t>(p - first) + 1;
                if (c == '\r') {
                    const Offset offset = base + static_cast<std::size_t>(p - first);
                    const bool beforeLineFeed =
                        p + 1 != last ? p[1] == '\n' : offset + 1 < size && document_->at(offset + 1) == '\n';
                    if (beforeLineFeed)
                        continue;
                } else {
                    w = advance(c, x);
                }
            }
            const double after = x + w;
            // Spaces hang at the end of the line and never overflow it; the
            // line's first character always fits.
            if (after > width && p != lineFirst) [[unlikely]] {
                if (c != ' ') {
                    const Offset offset = base + static_cast<std::size_t>(p - first);
                    return breakAfter > start ? breakAfter : offset;
                }
                // Past the right edge the whole run of spaces hangs, however
                // long: step over it at once.
                p = endOfSpaces(p, last) - 1;
            }
            x = after;
            // Without a branch: whether a space or hyphen comes next is what
            // a processor cannot foresee in prose.
            const Offset keep = static_cast<Offset>(kBreakAfter[c]) - 1; // all ones unless breakable
            breakAfter = (breakAfter & keep) | ((base + static_cast<std::size_t>(p - first) + 1) & ~keep);
        }
        at = base + span.size();
    }
    return kNoOffset;
}

} // namespace charcount::memo
