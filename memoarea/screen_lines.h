#pragma once

#include "memo/document.h"
#include "memo/offset.h"
#include "memo/visual_lines.h"
#include "side_scrolled_line.h"

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace charcount::memoarea {

// What the lines on screen need of a font, each asked for when first needed:
// an empty text needs the line height alone, and the 256 advances are asked
// for once there is text to wrap.
class LineFont {
public:
    virtual int lineHeight() const = 0;
    virtual const memo::CharWidths& widths() const = 0;

protected:
    ~LineFont() = default;
};

// The text area's lines as they stand on screen: the word wrap at the view's
// width, the view's top (the start of its first visual line) and the walk
// from there to any row, line or character. Painting, hit-testing, the
// caret, scrolling and assistive technology all place lines through it.
// Coordinates are those of the viewport it is given, where the text starts
// kMargin from each edge; the viewport's size is read as it is at each call.
// The text area's lines as they stand on screen: the word wrap at the view's
// width, the view's top (the start of its first visual line) and the walk
// from there to any row, line or character. Painting, hit-testing, the
// caret, scrolling and assistive technology all place lines through it.
// Coordinates are those of the viewport it is given, where the text starts
// kMargin from each edge; the viewport's size is read as it is at each call.
//
// Its layout is the word wrap, or one line scrolled sideways
// (SideScrolledLine) for a one-line area, whose line stands in the middle of
// the viewport's height. The queries of the lines (next() to endBefore())
// are those of memo::VisualLines, answered by the one or the other.
//
// It watches the document's changes once its owner adds it as a watcher.
class ScreenLines final : public memo::DocumentWatcher {
public:
    // The room between the frame and the text, as Qt's text areas leave it.
    static constexpr int kMargin = 4;

    enum class Layout { Wrapped, OneLine };

    // `font` is kept, and read again after each setFont().
    ScreenLines(const memo::Document& document, const QWidget& viewport, const LineFont& font,
                Layout layout = Layout::Wrapped);

    Layout layout() const { return layout_; }

    memo::Offset next(memo::Offset start) const;
    memo::Offset previous(memo::Offset start) const;
    memo::Offset startOf(memo::Offset offset) const;
    memo::Offset contentEnd(memo::Offset start) const;
    double xOf(memo::Offset start, memo::Offset offset) const;
    memo::Offset offsetAt(memo::Offset start, double x) const;
    memo::Offset endBefore(memo::Offset start, double x) const;

    // A new font, or a new width of the viewport: the text is wrapped anew
    // and the top stays on the line holding it.
    void setFont(const LineFont& font);
    void resized();
    // A new text: wrapped anew, with the view at its start.
    void restart();
    // Follows each change of the document.
    void changed(const memo::Change& change) override;

    int lineHeight() const { return std::max(1, font_->lineHeight()); }
    // The width lines wrap at: at least one character fits, so that every
    // line holds one.
    double textWidth() const;
    // The lines that fit whole on screen, at least one.
    int fullLines() const;

    memo::Offset top() const { return top_; }
    // The start of the visual line `lines` lines after (before, when
    // negative) the one starting at `start`, or the first or last line.
    memo::Offset lineAfter(memo::Offset start, long lines) const;
    // Moves the view by `lines` lines, no further down than to show the last
    // line at its bottom.
    void scroll(long lines);
    // Moves the view as little as it takes to show the line starting at
    // `start`; and to show the caret at `offset` on it.
    void show(memo::Offset start);
    void showCaret(memo::Offset start, memo::Offset offset);

    // The top of the line starting at `start` when it is on screen or at
    // most `screens` screens above or below it.
    std::optional<int> lineTop(memo::Offset start, int screens = 0) const;
    // The line at height `y`: above or below the screen, the line as far
    // above or below it; the margin above the first line is that line's.
    memo::Offset lineAt(int y) const;
    // The line at height `y` among those on screen; kNoOffset above or below
    // them.
    memo::Offset lineOnScreenAt(int y) const;
    // The place along a line of the viewport's `x`.
    static double textX(int x) { return x - kMargin; }
    // The viewport's x of a place along a line.
    static double viewX(double x) { return kMargin + x; }

    // The caret at `offset` on the line starting at `start`: its x (among
    // spaces hanging past the right edge, at the edge), and its rectangle,
    // null when the line is not on screen.
    double caretX(memo::Offset start, memo::Offset offset) const;
    QRect caretRect(memo::Offset start, memo::Offset offset) const;
    // The box of the character at `offset` (at a line's end, a caret's
    // width), also up to `screens` screens above or below the view; null
    // farther.
    QRect characterRect(memo::Offset offset, int screens) const;
    // The shown offsets (memo/shown_offsets.h) [first, second) of the
    // characters that characterRect() places with `screens`, and of the
    // text's end when it is placed: a range's extents ask for every
    // character's box, and one outside is answered from this at once. Kept
    // until the view, its size or the text changes.
    std::pair<memo::Offset, memo::Offset> placedShown(int screens) const;
    // Where what is drawn of the line starting at `start` begins, at the
    // viewport's left edge, and ends, at its right edge.
    memo::Offset drawnStart(memo::Offset start) const;
    memo::Offset drawnEnd(memo::Offset start) const;

    // Calls visit(start, y) for each line on screen whose row meets the
    // heights [from, to), top down.
    template <class Visit>
    void forEachLineIn(int from, int to, Visit&& visit) const
    {
        memo::Offset start = top_;
        const int height = lineHeight();
        for (int y = rowsTop(); y < viewport_.height() && y < to; y += height) {
            if (y + height > from)
                visit(start, y);
            start = next(start);
            if (start == memo::kNoOffset)
                break;
        }
    }

private:
    // The view goes no further down than to show the last line at its bottom.
    void clampTop();
    void rewrap();
    // Forgets the wrap, which starts again with the font's advances once
    // the text has any characters.
    void wrapAnew();
    // The top of the first row.
    int rowsTop() const;

    const memo::Document& document_;
    const QWidget& viewport_;
    Layout layout_;
    const LineFont* font_;
    // Whether the lines are measured with the font's advances: not while the
    // text is empty.
    bool widthsGiven_ = false;
    memo::VisualLines lines_;
    SideScrolledLine line_;
    memo::Offset top_ = 0;
    // Counts the rewraps and changes of the text, for placedShown().
    unsigned long changes_ = 0;
    struct Placed {
        memo::Offset top;
        QSize size;
        int lineHeight;
        int screens;
        unsigned long changes;
        std::pair<memo::Offset, memo::Offset> shown;
    };
    mutable std::optional<Placed> placed_;
};

} // namespace charcount::memoarea
