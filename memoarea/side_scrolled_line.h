#pragma once

#include "memo/document.h"
#include "memo/offset.h"
#include "memo/visual_lines.h"

#include <array>

namespace charcount::memoarea {

// A one-line area's text as the one line it shows, scrolled sideways: the
// view keeps the offset of the first character at its left edge, and every
// place along the line is measured from there, so that nothing is measured
// beyond a few views' widths around it however long the line is. The text
// holds no line break. Places are from the view's left edge, negative left
// of it; a Tab advances a tab stop's distance wherever it stands, since its
// place from the line's start is not known without measuring all before it.
class SideScrolledLine {
public:
    // How far from the view places are measured, in views' widths to each
    // side: farther ones stand at that distance.
    static constexpr int kReachViews = 4;

    explicit SideScrolledLine(const memo::Document& document);

    void setFont(const memo::CharWidths& widths);
    // The width of the view; the text stays scrolled as it was, except that
    // no room is left empty at the right while characters are hidden at the
    // left.
    void setWidth(double width);
    // A new text, with the view at its start.
    void restart() { left_ = 0; }
    // Call after every change of the document.
    void changed(const memo::Change& change);

    // The first character at the left edge.
    memo::Offset left() const { return left_; }
    // Scrolls as little as it takes to show the caret at `offset`.
    void show(memo::Offset offset);

    // The place of `offset`, within the reach; and the offset closest to `x`
    // (nearer than the reach).
    double xOf(memo::Offset offset) const;
    memo::Offset offsetAt(double x) const;
    // The end of the characters that start left of `x`.
    memo::Offset endBefore(double x) const;
    // The reach to each side, in pixels.
    double reach() const { return kReachViews * width_; }

private:
    double advance(memo::Offset offset) const;
    // The first offset from which the characters before `end` fill the
    // view's width.
    memo::Offset leftFilling(memo::Offset end) const;
    void fill();

    const memo::Document& document_;
    std::array<double, 256> advance_{};
    double width_ = 1;
    memo::Offset left_ = 0;
};

} // namespace charcount::memoarea
