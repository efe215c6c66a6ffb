#include "screen_lines.h"

#include <algorithm>

namespace charcount::ui {

using memo::kNoOffset;
using memo::Offset;

ScreenLines::ScreenLines(const memo::Document& document, const QWidget& viewport, const LineFont& font)
    : document_(document)
    , viewport_(viewport)
    , font_(&font)
    , lines_(document, memo::CharWidths{}, textWidth())
{
}

void ScreenLines::wrapAnew()
{
    widthsGiven_ = document_.size() > 0;
    lines_.reset(widthsGiven_ ? font_->widths() : memo::CharWidths{}, textWidth());
}

void ScreenLines::rewrap()
{
    wrapAnew();
    top_ = lines_.startOf(top_);
    clampTop();
}

void ScreenLines::setFont(const LineFont& font)
{
    font_ = &font;
    rewrap();
}

void ScreenLines::resized()
{
    rewrap();
}

void ScreenLines::restart()
{
    wrapAnew();
    top_ = 0;
}

void ScreenLines::changed(const memo::Change& change)
{
    // The first characters of a text wrapped without advances: it is wrapped
    // anew with them.
    if (widthsGiven_)
        lines_.changed(change);
    else
        wrapAnew();
    top_ = lines_.startOf(memo::moved(top_, change));
}

double ScreenLines::textWidth() const
{
    return std::max(1, viewport_.width() - 2 * kMargin);
}

int ScreenLines::fullLines() const
{
    return std::max(1, (viewport_.height() - kMargin) / lineHeight());
}

Offset ScreenLines::lineAfter(Offset start, long lines) const
{
    for (; lines > 0; --lines) {
        const Offset next = lines_.next(start);
        if (next == kNoOffset)
            break;
        start = next;
    }
    for (; lines < 0 && start > 0; ++lines)
        start = lines_.previous(start);
    return start;
}

void ScreenLines::scroll(long lines)
{
    top_ = lineAfter(top_, lines);
    clampTop();
}

void ScreenLines::clampTop()
{
    const int full = fullLines();
    Offset line = top_;
    int shown = 1;
    for (; shown < full; ++shown) {
        const Offset next = lines_.next(line);
        if (next == kNoOffset)
            break;
        line = next;
    }
    if (shown < full)
        top_ = lineAfter(top_, shown - full);
}

void ScreenLines::show(Offset start)
{
    if (start <= top_) {
        top_ = start;
        return;
    }
    // The line is on screen when the top is no more than a screen above it;
    // found by going back from the line, however far it is.
    const Offset highestTop = lineAfter(start, 1 - fullLines());
    if (top_ < highestTop)
        top_ = highestTop;
}

std::optional<int> ScreenLines::lineTop(Offset start, int screens) const
{
    const int reach = screens * viewport_.height();
    const int height = lineHeight();
    Offset line = top_;
    int y = kMargin;
    if (start < top_) {
        while (line > 0 && y - height >= kMargin - reach) {
            line = lines_.previous(line);
            y -= height;
            if (line <= start)
                return line == start ? std::optional<int>(y) : std::nullopt;
        }
        return std::nullopt;
    }
    for (; y < viewport_.height() + reach; y += height) {
        if (line == start)
            return y;
        line = lines_.next(line);
        if (line == kNoOffset || line > start)
            break;
    }
    return std::nullopt;
}

Offset ScreenLines::lineAt(int y) const
{
    const int below = y < 0 ? y - kMargin : std::max(0, y - kMargin);
    const int height = lineHeight();
    const long row = below >= 0 ? below / height : (below - height + 1) / height;
    return lineAfter(top_, row);
}

Offset ScreenLines::lineOnScreenAt(int y) const
{
    if (y < 0 || y >= viewport_.height())
        return kNoOffset;
    const int row = std::max(0, y - kMargin) / lineHeight();
    Offset start = top_;
    for (int i = 0; i < row; ++i) {
        start = lines_.next(start);
        if (start == kNoOffset)
            return kNoOffset;
    }
    return start;
}

double ScreenLines::caretX(Offset start, Offset offset) const
{
    return viewX(std::min(lines_.xOf(start, offset), textWidth()));
}

QRect ScreenLines::caretRect(Offset start, Offset offset) const
{
    const std::optional<int> y = lineTop(start);
    return y ? QRect(static_cast<int>(caretX(start, offset)), *y, 1, lineHeight()) : QRect();
}

QRect ScreenLines::characterRect(Offset offset, int screens) const
{
    offset = std::min(offset, document_.size());
    const Offset line = lines_.startOf(offset);
    const std::optional<int> y = lineTop(line, screens);
    if (!y)
        return {};
    const double x = lines_.xOf(line, offset);
    const Offset end = lines_.contentEnd(line);
    const double right = offset < end ? lines_.xOf(line, offset + 1) : x;
    const int left = kMargin + static_cast<int>(x);
    return QRect(left, *y, std::max(1, kMargin + static_cast<int>(right) - left), lineHeight());
}

Offset ScreenLines::drawnEnd(Offset start) const
{
    // Only what fits the width is drawn: a run of spaces at a soft break
    // stays on its line however long it is.
    return lines_.endBefore(start, viewport_.width() - kMargin);
}

} // namespace charcount::ui
