#include "screen_lines.h"

#include "memo/shown_offsets.h"

#include <algorithm>

namespace charcount::memoarea {

using memo::kNoOffset;
using memo::Offset;

ScreenLines::ScreenLines(const memo::Document& document, const QWidget& viewport, const LineFont& font, Layout layout)
    : document_(document)
    , viewport_(viewport)
    , layout_(layout)
    , font_(&font)
    , lines_(document, memo::CharWidths{}, textWidth())
    , line_(document)
{
}

// The queries of the lines -----------------------------------------------

Offset ScreenLines::next(Offset start) const
{
    return layout_ == Layout::OneLine ? kNoOffset : lines_.next(start);
}

Offset ScreenLines::previous(Offset start) const
{
    return layout_ == Layout::OneLine ? 0 : lines_.previous(start);
}

Offset ScreenLines::startOf(Offset offset) const
{
    return layout_ == Layout::OneLine ? 0 : lines_.startOf(offset);
}

Offset ScreenLines::contentEnd(Offset start) const
{
    return layout_ == Layout::OneLine ? document_.size() : lines_.contentEnd(start);
}

double ScreenLines::xOf(Offset start, Offset offset) const
{
    return layout_ == Layout::OneLine ? line_.xOf(offset) : lines_.xOf(start, offset);
}

Offset ScreenLines::offsetAt(Offset start, double x) const
{
    return layout_ == Layout::OneLine ? line_.offsetAt(x) : lines_.offsetAt(start, x);
}

Offset ScreenLines::endBefore(Offset start, double x) const
{
    return layout_ == Layout::OneLine ? line_.endBefore(x) : lines_.endBefore(start, x);
}

// The view ------------------------------------------------------------------

void ScreenLines::wrapAnew()
{
    widthsGiven_ = document_.size() > 0;
    const memo::CharWidths widths = widthsGiven_ ? font_->widths() : memo::CharWidths{};
    if (layout_ == Layout::OneLine) {
        line_.setFont(widths);
        line_.setWidth(textWidth());
    } else {
        lines_.reset(widths, textWidth());
    }
}

void ScreenLines::rewrap()
{
    ++changes_;
    wrapAnew();
    if (layout_ == Layout::OneLine)
        return;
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
    ++changes_;
    wrapAnew();
    top_ = 0;
    if (layout_ == Layout::OneLine)
        line_.restart();
}

void ScreenLines::changed(const memo::Change& change)
{
    ++changes_;
    // The first characters of a text measured without advances: it is
    // measured anew with them.
    if (!widthsGiven_)
        wrapAnew();
    else if (layout_ == Layout::Wrapped)
        lines_.changed(change);
    if (layout_ == Layout::OneLine) {
        line_.changed(change);
        return;
    }
    top_ = lines_.startOf(memo::moved(top_, change));
}

int ScreenLines::rowsTop() const
{
    return layout_ == Layout::OneLine ? std::max(0, (viewport_.height() - lineHeight()) / 2) : kMargin;
}

double ScreenLines::textWidth() const
{
    return std::max(1, viewport_.width() - 2 * kMargin);
}

int ScreenLines::fullLines() const
{
    return std::max(1, (viewport_.height() - rowsTop()) / lineHeight());
}

Offset ScreenLines::lineAfter(Offset start, long lines) const
{
    for (; lines > 0; --lines) {
        const Offset after = next(start);
        if (after == kNoOffset)
            break;
        start = after;
    }
    for (; lines < 0 && start > 0; ++lines)
        start = previous(start);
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
        const Offset after = next(line);
        if (after == kNoOffset)
            break;
        line = after;
    }
    if (shown < full)
        top_ = lineAfter(top_, shown - full);
}

void ScreenLines::showCaret(Offset start, Offset offset)
{
    if (layout_ == Layout::OneLine)
        line_.show(offset);
    else
        show(start);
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
    // With five full lines, highestTop is four lines above the wanted one, which puts that line in
    // the last whole row. A top already at or below it stays.
    if (top_ < highestTop)
        top_ = highestTop;
}

std::optional<int> ScreenLines::lineTop(Offset start, int screens) const
{
    const int reach = screens * viewport_.height();
    Offset line = top_;
    int y = rowsTop();
    if (start < top_) {
        while (line > 0 && y - lineHeight() >= rowsTop() - reach) {
            line = previous(line);
            y -= lineHeight();
            if (line <= start)
                return line == start ? std::optional<int>(y) : std::nullopt;
        }
        return std::nullopt;
    }
    for (; y < viewport_.height() + reach; y += lineHeight()) {
        if (line == start)
            return y;
        line = next(line);
        if (line == kNoOffset || line > start)
            break;
    }
    return std::nullopt;
}

Offset ScreenLines::lineAt(int y) const
{
    const int below = y < 0 ? y - rowsTop() : std::max(0, y - rowsTop());
    const long row = below >= 0 ? below / lineHeight() : (below - lineHeight() + 1) / lineHeight();
    return lineAfter(top_, row);
}

Offset ScreenLines::lineOnScreenAt(int y) const
{
    if (y < 0 || y >= viewport_.height())
        return kNoOffset;
    const int row = std::max(0, y - rowsTop()) / lineHeight();
    Offset start = top_;
    for (int i = 0; i < row; ++i) {
        start = next(start);
        if (start == kNoOffset)
            return kNoOffset;
    }
    return start;
}

double ScreenLines::caretX(Offset start, Offset offset) const
{
    return viewX(std::min(xOf(start, offset), textWidth()));
}

QRect ScreenLines::caretRect(Offset start, Offset offset) const
{
    const std::optional<int> y = lineTop(start);
    return y ? QRect(static_cast<int>(caretX(start, offset)), *y, 1, lineHeight()) : QRect();
}

QRect ScreenLines::characterRect(Offset offset, int screens) const
{
    offset = std::min(offset, document_.size());
    const Offset line = startOf(offset);
    const std::optional<int> y = lineTop(line, screens);
    if (!y)
        return {};
    const double x = xOf(line, offset);
    // Sideways as above and below: no farther than `screens` views away, and
    // within what the line measures.
    const double width = viewport_.width();
    const bool measured = x > -line_.reach() && x < line_.reach();
    if (layout_ == Layout::OneLine && (!measured || x < -screens * width || x > (screens + 1) * width))
        return {};
    const Offset end = contentEnd(line);
    const double right = offset < end ? xOf(line, offset + 1) : x;
    const int left = kMargin + static_cast<int>(x);
    return QRect(left, *y, std::max(1, kMargin + static_cast<int>(right) - left), lineHeight());
}

std::pair<Offset, Offset> ScreenLines::placedShown(int screens) const
{
    if (placed_ && placed_->top == top_ && placed_->size == viewport_.size() && placed_->lineHeight == lineHeight()
        && placed_->screens == screens && placed_->changes == changes_)
        return placed_->shown;
    // The lines lineTop() finds: up to `screens` screens above the top and
    // below the bottom.
    const int reach = screens * viewport_.height();
    Offset first = top_;
    const int height = lineHeight();
    for (int y = rowsTop(); first > 0 && y - height >= rowsTop() - reach; y -= height)
        first = previous(first);
    Offset after = top_;
    for (int y = rowsTop(); y < viewport_.height() + reach && after != kNoOffset; y += height)
        after = next(after);
    const Offset shownEnd = after == kNoOffset ? memo::shownLength(document_) + 1 : memo::shownOffset(document_, after);
    placed_ = Placed{top_,    viewport_.size(), lineHeight(),
                     screens, changes_,         {memo::shownOffset(document_, first), shownEnd}};
    return placed_->shown;
}

Offset ScreenLines::drawnStart(Offset start) const
{
    return layout_ == Layout::OneLine ? line_.left() : start;
}

Offset ScreenLines::drawnEnd(Offset start) const
{
    // Only what fits the width is drawn: a run of spaces at a soft break
    // stays on its line however long it is.
    return endBefore(start, viewport_.width() - kMargin);
}

} // namespace charcount::memoarea
