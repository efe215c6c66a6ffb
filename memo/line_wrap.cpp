#include "line_wrap.h"

#include "visual_lines.h"

#include <cmath>
#include <cstdint>

namespace charcount::memo {

namespace {

enum Kind : std::uint8_t { Ordinary, Space, Hyphen, Tab, CarriageReturn, LineFeed };

constexpr std::array<Kind, 256> kKinds = [] {
    std::array<Kind, 256> kinds{};
    kinds[static_cast<unsigned char>(' ')] = Space;
    kinds[static_cast<unsigned char>('-')] = Hyphen;
    kinds[static_cast<unsigned char>('\t')] = Tab;
    kinds[static_cast<unsigned char>('\r')] = CarriageReturn;
    kinds[static_cast<unsigned char>('\n')] = LineFeed;
    return kinds;
}();

} // namespace

LineWrapper::LineWrapper(const Document& document, const CharWidths& widths, double width)
    : document_(&document), widths_(&widths), width_(width)
{
}

double LineWrapper::advance(unsigned char c, double x) const
{
    if (c == '\t' && widths_->tabStop > 0)
        return (std::floor(x / widths_->tabStop) + 1) * widths_->tabStop - x;
    return widths_->advance[c];
}

std::string_view LineWrapper::spanFrom(std::size_t offset)
{
    if (offset < spanStart_ || offset >= spanStart_ + span_.size()) {
        span_ = document_->spanAt(offset);
        spanStart_ = offset;
    }
    return span_.substr(offset - spanStart_);
}

std::size_t LineWrapper::next(std::size_t start)
{
    const std::size_t size = document_->size();
    double x = 0;
    std::size_t breakAfter = start; // the last place the line may break, if past `start`
    for (std::size_t at = start; at < size;) {
        const std::string_view span = spanFrom(at);
        const auto* bytes = reinterpret_cast<const unsigned char*>(span.data());
        for (std::size_t k = 0; k < span.size(); ++k, ++at) {
            const unsigned char c = bytes[k];
            double w;
            switch (kKinds[c]) {
            case LineFeed:
                return at + 1;
            case Space: // spaces hang at the end of the line and never overflow it
                x += widths_->advance[c];
                breakAfter = at + 1;
                continue;
            case CarriageReturn: {
                const bool beforeLineFeed = k + 1 < span.size() ? bytes[k + 1] == '\n'
                                                                : at + 1 < size && document_->at(at + 1) == '\n';
                if (beforeLineFeed)
                    continue;
                w = widths_->advance[c];
                break;
            }
            case Tab:
                w = advance(c, x);
                break;
            default:
                w = widths_->advance[c];
                break;
            }
            if (x + w > width_ && at > start)
                return breakAfter > start ? breakAfter : at;
            x += w;
            if (kKinds[c] == Hyphen)
                breakAfter = at + 1;
        }
    }
    return npos;
}

} // namespace charcount::memo
