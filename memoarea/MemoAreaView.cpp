// The text area's view: its font, the caret's blink, scrolling, where lines
// and characters are on screen, and painting.
#include "MemoArea.h"

#include "memo_glyphs.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>

namespace charcount::memoarea {

using charcount::memo::kNoOffset;
using charcount::memo::Offset;

void MemoArea::updateFont()
{
    glyphs_ = GlyphTables(font(), kTabStop);
    screen_.setFont(glyphs_);
    updateCaretRect();
    viewport()->update();
}

void MemoArea::restartBlink()
{
    caretOn_ = hasFocus();
    // Half the flash time on, half off; a flash time of 0 keeps it on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void MemoArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    // Only the caret's rectangle is painted again (its line while text is
    // being composed there): nothing is laid out.
    caretOn_ = !caretOn_;
    viewport()->update(editor_.preedit().isEmpty()
                           ? caretRect_
                           : QRect(0, caretRect_.top(), viewport()->width(), screen_.lineHeight()));
}

void MemoArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void MemoArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretOn_ = false;
    viewport()->update();
}

// The view ----------------------------------------------------------------

void MemoArea::scrollLines(long lines)
{
    screen_.scroll(lines);
    updateCaretRect();
    viewport()->update();
}

void MemoArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    screen_.resized();
    updateCaretRect();
}

void MemoArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateFont();
}

// Geometry ----------------------------------------------------------------

void MemoArea::updateCaretRect()
{
    caretRect_ = screen_.caretRect(editor_.caretLine(), editor_.caret());
}

QRect MemoArea::caretRect() const
{
    return caretRect_.isNull() ? QRect() : caretRect_.translated(viewport()->pos());
}

QRect MemoArea::characterRect(Offset offset) const
{
    const QRect rect = screen_.characterRect(offset, PlacedScreens);
    return rect.isNull() ? QRect() : rect.translated(viewport()->pos());
}

MemoEditor::Place MemoArea::pointPlace(QPoint point) const
{
    return editor_.placeOnLine(screen_.lineAt(point.y()), ScreenLines::textX(point.x()));
}

Offset MemoArea::pointOffset(QPoint point) const
{
    return document_.positionAtOrBefore(screen_.offsetAt(screen_.lineAt(point.y()), ScreenLines::textX(point.x())));
}

Offset MemoArea::characterAt(QPoint point) const
{
    const Offset line = screen_.lineAt(point.y());
    // The point stands for its pixel column, and a character's box starts at
    // the column its left edge falls in: the column's character is the last
    // one that starts before the column's right edge.
    const double x = ScreenLines::textX(point.x()) + 1;
    const Offset offset = screen_.offsetAt(line, x);
    return offset > line && x <= screen_.xOf(line, offset) ? offset - 1 : document_.positionAtOrBefore(offset);
}

Offset MemoArea::offsetAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    const Offset start = screen_.lineOnScreenAt(inViewport.y());
    if (start == kNoOffset)
        return kNoOffset;
    return document_.positionAtOrBefore(screen_.offsetAt(start, ScreenLines::textX(inViewport.x())));
}

std::pair<Offset, Offset> MemoArea::visualLineAround(Offset offset) const
{
    const Offset start = screen_.startOf(std::min(offset, document_.size()));
    const Offset next = screen_.next(start);
    return {start, next == kNoOffset ? document_.size() : next};
}

// Painting ----------------------------------------------------------------

void MemoArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QFont& font = glyphs_.drawing();
    painter.setFont(font);
    const QRect area = event->rect();
    screen_.forEachLineIn(area.top(), area.bottom() + 1, [&](Offset start, int y) { drawLine(painter, start, y); });
    const int lineHeight = screen_.lineHeight();
    const QString& preedit = editor_.preedit();
    if (!preedit.isEmpty() && !caretRect_.isNull()) {
        // The text being composed, underlined, at the caret.
        const QFontMetricsF metrics(font);
        const double x = screen_.caretX(editor_.caretLine(), editor_.caret());
        QFont underlined = font;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(x, caretRect_.top() + glyphs_.ascent()), preedit);
        painter.setFont(font);
        if (caretOn_) {
            const int at = static_cast<int>(x + metrics.horizontalAdvance(preedit.left(editor_.preeditCursor())));
            painter.fillRect(QRect(at, caretRect_.top(), 1, lineHeight), palette().text());
        }
    } else if (caretOn_ && !caretRect_.isNull()) {
        painter.fillRect(caretRect_, palette().text());
    }
    if (const Offset dropCaret = editor_.dropCaret(); dropCaret != kNoOffset) {
        const QRect drop = screen_.characterRect(dropCaret, PlacedScreens);
        if (!drop.isNull())
            painter.fillRect(QRect(drop.topLeft(), QSize(1, lineHeight)), palette().text());
    }
}

void MemoArea::drawLine(QPainter& painter, Offset start, int y)
{
    const ScreenLines& lines = screen_;
    const Offset end = lines.contentEnd(start);
    const Offset first = screen_.drawnStart(start);
    const Offset last = screen_.drawnEnd(start);
    const Offset from = std::clamp(selectionStart(), first, end);
    const Offset to = std::clamp(selectionEnd(), first, end);
    const QPalette& colours = palette();
    if (hasSelection() && selectionStart() <= end && selectionEnd() > start) {
        const int left = static_cast<int>(ScreenLines::viewX(lines.xOf(start, from)));
        int right = static_cast<int>(ScreenLines::viewX(lines.xOf(start, to)));
        // A selected line break shows as a space's width of selection.
        if (selectionEnd() > end && document_.lineBreakAt(end))
            right += static_cast<int>(glyphs_.widths().advance[' ']);
        painter.fillRect(QRect(left, y, right - left, screen_.lineHeight()), colours.highlight());
    }
    painter.setPen(colours.text().color());
    drawRun(painter, start, first, std::min(from, last), y);
    drawRun(painter, start, std::max(to, first), last, y);
    painter.setPen(colours.highlightedText().color());
    drawRun(painter, start, from, std::min(to, last), y);
}

void MemoArea::drawRun(QPainter& painter, Offset start, Offset from, Offset to, int y)
{
    if (from >= to)
        return;
    // Text being composed stands at the caret and moves what follows it on
    // its line to the right.
    const QString& preedit = editor_.preedit();
    const Offset caret = editor_.caret();
    const double shift = preedit.isEmpty() || editor_.caretLine() != start
                             ? 0
                             : QFontMetricsF(glyphs_.drawing()).horizontalAdvance(preedit);
    if (shift > 0 && from < caret && caret < to) {
        drawRun(painter, start, from, caret, y);
        drawRun(painter, start, caret, to, y);
        return;
    }
    const double dx = shift > 0 && from >= caret ? shift : 0;
    const charcount::Text text = document_.slice(from, to - from);
    // Tabs draw nothing, and the characters drawn as marks of our own are
    // drawn one by one: each piece between them starts where the line's
    // widths put it.
    const std::array<bool, 256>& hexBoxCodes = glyphs_.hexBoxCodes();
    std::size_t piece = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto code = static_cast<unsigned char>(text[at]);
        if (code != '\t' && !hexBoxCodes[code])
            continue;
        drawPiece(painter, start, from + piece, std::string_view(text).substr(piece, at - piece), dx, y);
        if (hexBoxCodes[code])
            drawControlMark(painter, glyphs_.drawing(), ScreenLines::viewX(dx + screen_.xOf(start, from + at)), y,
                            screen_.lineHeight(), code);
        piece = at + 1;
    }
    drawPiece(painter, start, from + piece, std::string_view(text).substr(piece), dx, y);
}

void MemoArea::drawPiece(QPainter& painter, Offset start, Offset from, std::string_view text, double dx, int y)
{
    if (text.empty())
        return;
    const double x = ScreenLines::viewX(dx + screen_.xOf(start, from));
    painter.drawText(QPointF(x, y + glyphs_.ascent()), glyphsOf(text));
}

} // namespace charcount::memoarea
