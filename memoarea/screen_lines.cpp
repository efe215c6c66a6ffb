#include "screen_lines.h"

#include "memo/shown_offsets.h"

#include <algorithm>

namespace charcount::ui {

using memo::kNoOffset;
using memo::Offset;

ScreenLines::ScreenLines(const memo::Document& document, const QWidget& viewport)
    : document_(document), viewport_(viewport), lines_(document, widths_, textWidth())
{
}

void ScreenLines::rewrap()
{
    ++changes_;
    lines_.reset(widths_, textWidth());
    top_ = lines_.startOf(top_);
    clampTop();
}

void ScreenLines::setFont(const memo::CharWidths& widths, int lineHeight)
{
    widths_ = widths;
    lineHeight_ = std::max(1, lineHeight);
    rewrap();
}

void ScreenLines::resized()
{
    rewrap();
}

void ScreenLines::restart()
{
    ++changes_;
    lines_.reset(widths_, textWidth());
    top_ = 0;
}

void ScreenLines::changed(const memo::Change& change)
{
    ++changes_;
    lines_.changed(change);
    top_ = lines_.startOf(memo::moved(top_, change));
}

double ScreenLines::textWidth() const
{
    return std::max(1, viewport_.width() - 2 * kMargin);
}

int ScreenLines::fullLines() const
{
    return std::max(1, (viewport_.height() - kMargin) / lineHeight_);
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
    Offset line = top_;
    int y = kMargin;
    if (start < top_) {
        while (line > 0 && y - lineHeight_ >= kMargin - reach) {
            line = lines_.previous(line);
            y -= lineHeight_;
            if (line <= start)
                return line == start ? std::optional<int>(y) : std::nullopt;
        }
        return std::nullopt;
    }
    for (; y < viewport_.height() + reach; y += lineHeight_) {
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
    const long row = below >= 0 ? below / lineHeight_ : (below - lineHeight_ + 1) / lineHeight_;
    return lineAfter(top_, row);
}

Offset ScreenLines::lineOnScreenAt(int y) const
{
    if (y < 0 || y >= viewport_.height())
        return kNoOffset;
    const int row = std::max(0, y - kMargin) / lineHeight_;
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
    return y ? QRect(static_cast<int>(caretX(start, offset)), *y, 1, lineHeight_) : QRect();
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
    return QRect(left, *y, std::max(1, kMargin + static_cast<int>(right) - left), lineHeight_);
}

std::pair<Offset, Offset> ScreenLines::placedShown(int screens) const
{
    if (placed_ && placed_->top == top_ && placed_->size == viewport_.size() && placed_->lineHeight == lineHeight_
        && placed_->screens == screens && placed_->changes == changes_)
        return placed_->shown;
    // The lines lineTop() finds: up to `screens` screens above the top and
    // below the bottom.
    const int reach = screens * viewport_.height();
    Offset first = top_;
    for (int y = kMargin; first > 0 && y - lineHeight_ >= kMargin - reach; y -= lineHeight_)
        first = lines_.previous(first);
    Offset after = top_;
    for (int y = kMargin; y < viewport_.height() + reach && after != kNoOffset; y += lineHeight_)
        after = lines_.next(after);
    const Offset shownEnd = after == kNoOffset ? memo::shownLength(document_) + 1 : memo::shownOffset(document_, after);
    placed_ =
        Placed{top_, viewport_.size(), lineHeight_, screens, changes_, {memo::shownOffset(document_, first), shownEnd}};
    return placed_->shown;
}

Offset ScreenLines::drawnEnd(Offset start) const
{
    // Only what fits the width is drawn: a run of spaces at a soft break
    // stays on its line however long it is.
    return lines_.endBefore(start, viewport_.width() - kMargin);
}

} // namespace charcount::ui
