#include "side_scrolled_line.h"

#include <algorithm>

namespace charcount::memoarea {

using memo::Offset;

SideScrolledLine::SideScrolledLine(const memo::Document& document)
    : document_(document)
{
}

void SideScrolledLine::setFont(const memo::CharWidths& widths)
{
    advance_ = widths.advance;
    advance_['\t'] = widths.tabStop > 0 ? widths.tabStop : widths.advance['\t'];
    fill();
}

void SideScrolledLine::setWidth(double width)
{
    width_ = std::max(1.0, width);
    fill();
}

void SideScrolledLine::changed(const memo::Change& change)
{
    left_ = memo::moved(left_, change);
    fill();
}

double SideScrolledLine::advance(Offset offset) const
{
    return advance_[static_cast<unsigned char>(document_.at(offset))];
}

void SideScrolledLine::show(Offset offset)
{
    if (offset < left_)
        left_ = offset;
    else if (xOf(offset) > width_)
        left_ = leftFilling(offset);
}

Offset SideScrolledLine::leftFilling(Offset end) const
{
    double filled = 0;
    Offset at = end;
    while (at > 0 && filled + advance(at - 1) <= width_) {
        filled += advance(at - 1);
        --at;
    }
    return at;
}

void SideScrolledLine::fill()
{
    if (left_ > 0 && xOf(document_.size()) < width_)
        left_ = leftFilling(document_.size());
}

double SideScrolledLine::xOf(Offset offset) const
{
    offset = std::min(offset, document_.size());
    double x = 0;
    if (offset >= left_) {
        for (Offset at = left_; at < offset && x < reach(); ++at)
            x += advance(at);
        return std::min(x, reach());
    }
    for (Offset at = left_; at > offset && x > -reach(); --at)
        x -= advance(at - 1);
    return std::max(x, -reach());
}

Offset SideScrolledLine::offsetAt(double x) const
{
    x = std::clamp(x, -reach(), reach());
    Offset at = left_;
    double place = 0;
    if (x >= 0) {
        for (const Offset size = document_.size(); at < size && x >= place + advance(at) / 2; ++at)
            place += advance(at);
        return at;
    }
    for (; at > 0 && x < place - advance(at - 1) / 2; --at)
        place -= advance(at - 1);
    return at;
}

Offset SideScrolledLine::endBefore(double x) const
{
    Offset at = left_;
    for (double place = 0; at < document_.size() && place < x; ++at)
        place += advance(at);
    return at;
}

} // namespace charcount::memoarea
