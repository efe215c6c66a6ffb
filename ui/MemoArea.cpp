#include "MemoArea.h"

#include "MemoAreaAccessible.h"
#include "memo_glyphs.h"
#include "offered_text.h"
#include "qt_text.h"

#include "memo/shown_offsets.h"
#include "memo/text_navigation.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethod>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>

#include <algorithm>
#include <cassert>
#include <utility>

using charcount::memo::Change;
using charcount::memo::EditKind;

namespace {

// The room between the frame and the text, as Qt's text areas leave it.
constexpr int kMargin = 4;
// Tab stops as far apart as in Qt's text areas.
constexpr double kTabStop = 80;

std::size_t moved(std::size_t offset, const Change& change)
{
    if (offset <= change.position)
        return offset;
    if (offset >= change.position + change.removed)
        return offset - change.removed + change.inserted;
    return change.position;
}

} // namespace

MemoArea::MemoArea(QWidget* parent, std::size_t capacity)
    : QAbstractScrollArea(parent)
    , document_(capacity)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    updateFont();
    charcount::ui::installMemoAreaAccessibility();
    document_.setChangeListener([this](const Change& change) { changed(change); });
    document_.setAboutToChangeListener([this](const Change& change) {
        // The primary selection offered so far keeps its characters as they
        // were, whatever changes the text.
        keepPrimarySelection();
        emit contentsAboutToChange(static_cast<qint64>(change.position), static_cast<qint64>(change.removed),
                                   static_cast<qint64>(change.inserted));
    });
}

MemoArea::~MemoArea() = default;

void MemoArea::updateFont()
{
    font_ = charcount::ui::drawingFont(font());
    const QFontMetrics metrics(font_);
    lineHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    widths_ = charcount::ui::charWidthsOf(font_, kTabStop);
    ownMarks_ = charcount::ui::ownMarksOf(font_);
    if (lines_)
        lines_->reset(widths_, textWidth());
    else
        lines_ = std::make_unique<charcount::memo::VisualLines>(document_, widths_, textWidth());
    top_ = lines_->startOf(top_);
    clampTop();
    updateCaretRect();
    viewport()->update();
}

double MemoArea::textWidth() const
{
    // At least one character fits, so that every line holds one.
    return std::max(1, viewport()->width() - 2 * kMargin);
}

int MemoArea::fullLines() const
{
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

// The model -------------------------------------------------------------

void MemoArea::changed(const Change& change)
{
    lines_->changed(change);
    affinity_ = Affinity::NextLine;
    top_ = lines_->startOf(moved(top_, change));
    caret_ = settled(moved(caret_, change));
    anchor_ = settled(moved(anchor_, change));
    unitAnchor_ = {settled(moved(unitAnchor_.first, change)), settled(moved(unitAnchor_.second, change))};
    dragged_ = {settled(moved(dragged_.first, change)), settled(moved(dragged_.second, change))};
    if (dropCaret_ != npos)
        dropCaret_ = settled(moved(dropCaret_, change));
    checkKeptOffsets();
    emit contentsChanged(static_cast<qint64>(change.position), static_cast<qint64>(change.removed),
                         static_cast<qint64>(change.inserted));
}

std::size_t MemoArea::settled(std::size_t offset) const
{
    return charcount::memo::settled(document_, offset);
}

void MemoArea::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const std::size_t offset : {caret_, anchor_, unitAnchor_.first, unitAnchor_.second, dragged_.first,
                                     dragged_.second, dropCaret_ == npos ? 0 : dropCaret_})
        assert(settled(offset) == offset && "a kept offset is outside the text or inside a line break");
    assert(unitAnchor_.first <= unitAnchor_.second && dragged_.first <= dragged_.second);
    assert(lines_->startOf(top_) == top_ && "the view's top is not a line's start");
#endif
}

bool MemoArea::edit(std::size_t from, std::size_t to, const charcount::Text& text, EditKind kind)
{
    try {
        document_.replace(from, to - from, text, kind);
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + text.size(), false);
    return true;
}

bool MemoArea::editWith(std::size_t from, std::size_t to, const charcount::memo::TextSnapshot& text)
{
    try {
        document_.replaceWith(from, to - from, text);
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + text.size(), false);
    return true;
}

void MemoArea::insert(QStringView text)
{
    replace(selectionStart(), selectionEnd(), text);
}

void MemoArea::replace(std::size_t from, std::size_t to, QStringView text)
{
    from = settled(from);
    to = std::max(from, settled(to));
    edit(from, to, charcount::ui::toEnteredText(text));
}

void MemoArea::load(charcount::Text text)
{
    // The text a load replaces is not kept alive for the primary selection.
    if (!primary_.isNull())
        QApplication::clipboard()->clear(QClipboard::Selection);
    document_.load(std::move(text));
    lines_->reset(widths_, textWidth());
    top_ = 0;
    goalX_ = -1;
    anchor_ = caret_ = 0;
    affinity_ = Affinity::NextLine;
    caretChanged();
}

void MemoArea::undo()
{
    if (document_.canUndo())
        moveCaret(document_.undo(), false);
}

void MemoArea::redo()
{
    if (document_.canRedo())
        moveCaret(document_.redo(), false);
}

void MemoArea::deleteSelection()
{
    if (hasSelection())
        edit(selectionStart(), selectionEnd(), {});
}

void MemoArea::copy() const
{
    if (!hasSelection())
        return;
    QApplication::clipboard()->setMimeData(
        new OfferedText(document_.snapshot(selectionStart(), selectionEnd() - selectionStart())));
}

void MemoArea::cut()
{
    copy();
    deleteSelection();
}

void MemoArea::paste()
{
    insertFromMime(QApplication::clipboard()->mimeData());
}

void MemoArea::insertFromMime(const QMimeData* mime)
{
    // What a text area of this program offered is pasted as its bytes.
    if (const auto* offered = qobject_cast<const OfferedText*>(mime)) {
        const charcount::memo::TextSnapshot text = offered->snapshot();
        if (!text.empty())
            editWith(selectionStart(), selectionEnd(), text);
        return;
    }
    // A clipboard with no owner, or one that holds no text, pastes nothing.
    if (mime == nullptr || !mime->hasText())
        return;
    const QString text = mime->text();
    if (text.isEmpty())
        return;
    insert(text);
}

void MemoArea::offerPrimarySelection()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!hasSelection() || !clipboard->supportsSelection())
        return;
    auto* offered = new OfferedText(this, selectionStart(), selectionEnd());
    clipboard->setMimeData(offered, QClipboard::Selection);
    primary_ = offered;
}

void MemoArea::keepPrimarySelection()
{
    if (!primary_.isNull())
        static_cast<OfferedText*>(primary_.data())->keep();
    primary_.clear();
}

// Caret and selection ---------------------------------------------------

std::size_t MemoArea::selectionStart() const
{
    return std::min(caret_, anchor_);
}

std::size_t MemoArea::selectionEnd() const
{
    return std::max(caret_, anchor_);
}

void MemoArea::setSelection(std::size_t anchor, std::size_t caret)
{
    anchor_ = settled(anchor);
    moveCaret(caret, true);
}

void MemoArea::selectAll()
{
    anchor_ = 0;
    moveCaret(document_.size(), true);
    offerPrimarySelection();
}

std::size_t MemoArea::caretLine() const
{
    const std::size_t line = lines_->startOf(caret_);
    const bool softBreak = line == caret_ && line > 0 && document_.at(line - 1) != '\n';
    return affinity_ == Affinity::LineEnd && softBreak ? lines_->previous(line) : line;
}

void MemoArea::moveCaret(std::size_t offset, bool select, bool keepGoal)
{
    moveCaret(Place{offset}, select, keepGoal);
}

void MemoArea::moveCaret(Place place, bool select, bool keepGoal)
{
    affinity_ = place.affinity;
    caret_ = settled(place.offset);
    if (!select)
        anchor_ = caret_;

    if (!keepGoal)
        goalX_ = -1;
    ensureCaretVisible();
    caretChanged();
}

void MemoArea::caretChanged()
{
    updateCaretRect();
    restartBlink();
    viewport()->update();
    // An input method places its window at the caret.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    emit caretMoved();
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
    if (event->timerId() == autoScroll_.timerId()) {
        if (selecting_)
            selectByUnit(selectPoint_);
        else
            autoScroll_.stop();
        return;
    }
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    // Only the caret's rectangle is painted again (its line while text is
    // being composed there): nothing is laid out.
    caretOn_ = !caretOn_;
    viewport()->update(preedit_.isEmpty() ? caretRect_
                                          : QRect(0, caretRect_.top(), viewport()->width(), lineHeight_));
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

std::size_t MemoArea::lineAfter(std::size_t start, long lines) const
{
    for (; lines > 0; --lines) {
        const std::size_t next = lines_->next(start);
        if (next == charcount::memo::VisualLines::npos)
            break;
        start = next;
    }
    for (; lines < 0 && start > 0; ++lines)
        start = lines_->previous(start);
    return start;
}

void MemoArea::scrollLines(long lines)
{
    top_ = lineAfter(top_, lines);
    clampTop();
    updateCaretRect();
    viewport()->update();
}

void MemoArea::clampTop()
{
    // The view goes no further down than to show the last line at its bottom.
    const int full = fullLines();
    std::size_t line = top_;
    int shown = 1;
    for (; shown < full; ++shown) {
        const std::size_t next = lines_->next(line);
        if (next == charcount::memo::VisualLines::npos)
            break;
        line = next;
    }
    if (shown < full)
        top_ = lineAfter(top_, shown - full);
}

void MemoArea::ensureCaretVisible()
{
    const std::size_t line = caretLine();
    if (line <= top_) {
        top_ = line;
        return;
    }
    // The caret's line is on screen when the top is no more than a screen
    // above it; found by going back from the caret, however far it went.
    const std::size_t highestTop = lineAfter(line, 1 - fullLines());
    if (top_ < highestTop)
        top_ = highestTop;
}

void MemoArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    lines_->reset(widths_, textWidth());
    top_ = lines_->startOf(top_);
    clampTop();
    updateCaretRect();
}

void MemoArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateFont();
}

// Geometry ----------------------------------------------------------------

std::optional<int> MemoArea::lineTop(std::size_t start, int screens) const
{
    const int reach = screens * viewport()->height();
    std::size_t line = top_;
    int y = kMargin;
    if (start < top_) {
        while (line > 0 && y - lineHeight_ >= kMargin - reach) {
            line = lines_->previous(line);
            y -= lineHeight_;
            if (line <= start)
                return line == start ? std::optional<int>(y) : std::nullopt;
        }
        return std::nullopt;
    }
    for (; y < viewport()->height() + reach; y += lineHeight_) {
        if (line == start)
            return y;
        line = lines_->next(line);
        if (line == charcount::memo::VisualLines::npos || line > start)
            break;
    }
    return std::nullopt;
}

double MemoArea::caretX() const
{
    // Among spaces hanging past the right edge the caret stays at the edge,
    // where it can be seen.
    return kMargin + std::min(lines_->xOf(caretLine(), caret_), textWidth());
}

void MemoArea::updateCaretRect()
{
    caretRect_ = QRect();
    if (const std::optional<int> y = lineTop(caretLine(), 0))
        caretRect_ = QRect(static_cast<int>(caretX()), *y, 1, lineHeight_);
}

QRect MemoArea::caretRect() const
{
    return caretRect_.isNull() ? QRect() : caretRect_.translated(viewport()->pos());
}

QRect MemoArea::characterRect(std::size_t offset) const
{
    offset = std::min(offset, document_.size());
    const std::size_t line = lines_->startOf(offset);
    const std::optional<int> y = lineTop(line, PlacedScreens);
    if (!y)
        return {};
    const double x = lines_->xOf(line, offset);
    const std::size_t end = lines_->contentEnd(line);
    const double right = offset < end ? lines_->xOf(line, offset + 1) : x;
    const int left = kMargin + static_cast<int>(x);
    return QRect(left, *y, std::max(1, kMargin + static_cast<int>(right) - left), lineHeight_)
        .translated(viewport()->pos());
}

MemoArea::Place MemoArea::placeOnLine(std::size_t start, double x) const
{
    const std::size_t offset = lines_->offsetAt(start, x);
    // offsetAt() stops before the last character of a line that ends at a
    // soft break; past that character's middle the caret goes after it, at
    // the line's end. Spaces at a break stay after the caret, as End
    // leaves them.
    const std::size_t next = lines_->next(start);
    if (next == charcount::memo::VisualLines::npos || offset + 1 != next || lines_->contentEnd(start) != next
        || document_.at(offset) == ' ')
        return {settled(offset)};
    const double middle = (lines_->xOf(start, offset) + lines_->xOf(start, next)) / 2;
    return x < middle ? Place{offset} : Place{next, Affinity::LineEnd};
}

std::size_t MemoArea::pointLine(QPoint point) const
{
    // A point above or below the screen lands on the line as far above or
    // below it: dragging past an edge selects on. The margin above the
    // first line on screen is that line's.
    const int y = point.y() < 0 ? point.y() - kMargin : std::max(0, point.y() - kMargin);
    const long row = y >= 0 ? y / lineHeight_ : (y - lineHeight_ + 1) / lineHeight_;
    return lineAfter(top_, row);
}

MemoArea::Place MemoArea::pointPlace(QPoint point) const
{
    return placeOnLine(pointLine(point), point.x() - kMargin);
}

std::size_t MemoArea::pointOffset(QPoint point) const
{
    return settled(lines_->offsetAt(pointLine(point), point.x() - kMargin));
}

std::size_t MemoArea::characterAt(QPoint point) const
{
    const std::size_t line = pointLine(point);
    const double x = point.x() - kMargin;
    const std::size_t offset = lines_->offsetAt(line, x);
    // The nearest place is after the character when the point is on its
    // right half.
    return offset > line && x < lines_->xOf(line, offset) ? offset - 1 : settled(offset);
}

std::size_t MemoArea::offsetAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    if (inViewport.y() < 0 || inViewport.y() >= viewport()->height())
        return npos;
    const int row = std::max(0, inViewport.y() - kMargin) / lineHeight_;
    std::size_t start = top_;
    for (int i = 0; i < row; ++i) {
        start = lines_->next(start);
        if (start == charcount::memo::VisualLines::npos)
            return npos;
    }
    return settled(lines_->offsetAt(start, inViewport.x() - kMargin));
}

std::pair<std::size_t, std::size_t> MemoArea::visualLineAround(std::size_t offset) const
{
    const std::size_t start = lines_->startOf(std::min(offset, document_.size()));
    const std::size_t next = lines_->next(start);
    return {start, next == charcount::memo::VisualLines::npos ? document_.size() : next};
}

// Shown characters -------------------------------------------------------

std::size_t MemoArea::shownLength() const
{
    return charcount::memo::shownLength(document_);
}

std::size_t MemoArea::shownOffset(std::size_t offset) const
{
    return charcount::memo::shownOffset(document_, offset);
}

std::size_t MemoArea::documentOffset(std::size_t shown) const
{
    return charcount::memo::documentOffset(document_, shown);
}

QString MemoArea::shownText(std::size_t from, std::size_t to) const
{
    from = settled(from);
    to = std::max(from, settled(to));
    return charcount::ui::toShownText(document_.slice(from, to - from));
}

QString MemoArea::selectedText() const
{
    return shownText(selectionStart(), selectionEnd());
}

// Painting ----------------------------------------------------------------

void MemoArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font_);
    const QRect area = event->rect();
    std::size_t start = top_;
    for (int y = kMargin; y < viewport()->height() && y < area.bottom() + 1; y += lineHeight_) {
        if (y + lineHeight_ > area.top())
            drawLine(painter, start, y);
        start = lines_->next(start);
        if (start == charcount::memo::VisualLines::npos)
            break;
    }
    if (!preedit_.isEmpty() && !caretRect_.isNull()) {
        // The text being composed, underlined, at the caret.
        const QFontMetricsF metrics(font_);
        const double x = caretX();
        QFont underlined = font_;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(x, caretRect_.top() + ascent_), preedit_);
        painter.setFont(font_);
        if (caretOn_) {
            const int at = static_cast<int>(x + metrics.horizontalAdvance(preedit_.left(preeditCursor_)));
            painter.fillRect(QRect(at, caretRect_.top(), 1, lineHeight_), palette().text());
        }
    } else if (caretOn_ && !caretRect_.isNull()) {
        painter.fillRect(caretRect_, palette().text());
    }
    if (dropCaret_ != npos) {
        const QRect drop = characterRect(dropCaret_).translated(-viewport()->pos());
        if (!drop.isNull())
            painter.fillRect(QRect(drop.topLeft(), QSize(1, lineHeight_)), palette().text());
    }
}

void MemoArea::drawLine(QPainter& painter, std::size_t start, int y)
{
    const std::size_t end = lines_->contentEnd(start);
    // Only what fits the width is drawn: a run of spaces at a soft break
    // stays on its line however long it is.
    const std::size_t last = lines_->endBefore(start, viewport()->width() - kMargin);
    const std::size_t from = std::clamp(selectionStart(), start, end);
    const std::size_t to = std::clamp(selectionEnd(), start, end);
    const QPalette& colours = palette();
    if (hasSelection() && selectionStart() <= end && selectionEnd() > start) {
        const int left = kMargin + static_cast<int>(lines_->xOf(start, from));
        int right = kMargin + static_cast<int>(lines_->xOf(start, to));
        // A selected line break shows as a space's width of selection.
        if (selectionEnd() > end && end < document_.size() && document_.at(end) == '\r')
            right += static_cast<int>(widths_.advance[' ']);
        painter.fillRect(QRect(left, y, right - left, lineHeight_), colours.highlight());
    }
    painter.setPen(colours.text().color());
    drawRun(painter, start, start, std::min(from, last), y);
    drawRun(painter, start, std::max(to, start), last, y);
    painter.setPen(colours.highlightedText().color());
    drawRun(painter, start, from, std::min(to, last), y);
}

void MemoArea::drawRun(QPainter& painter, std::size_t start, std::size_t from, std::size_t to, int y)
{
    if (from >= to)
        return;
    // Text being composed stands at the caret and moves what follows it on
    // its line to the right.
    const double shift = preedit_.isEmpty() || caretLine() != start
                             ? 0
                             : QFontMetricsF(font_).horizontalAdvance(preedit_);
    if (shift > 0 && from < caret_ && caret_ < to) {
        drawRun(painter, start, from, caret_, y);
        drawRun(painter, start, caret_, to, y);
        return;
    }
    const double dx = shift > 0 && from >= caret_ ? shift : 0;
    const charcount::Text text = document_.slice(from, to - from);
    // Tabs draw nothing, and the characters drawn as marks of our own are
    // drawn one by one: each piece between them starts where the line's
    // widths put it.
    std::size_t piece = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto code = static_cast<unsigned char>(text[at]);
        if (code != '\t' && !ownMarks_[code])
            continue;
        drawPiece(painter, start, from + piece, std::string_view(text).substr(piece, at - piece), dx, y);
        if (ownMarks_[code])
            charcount::ui::drawControlMark(painter, font_, kMargin + dx + lines_->xOf(start, from + at), y,
                                           lineHeight_, code);
        piece = at + 1;
    }
    drawPiece(painter, start, from + piece, std::string_view(text).substr(piece), dx, y);
}

void MemoArea::drawPiece(QPainter& painter, std::size_t start, std::size_t from, std::string_view text, double dx,
                         int y)
{
    if (text.empty())
        return;
    const double x = kMargin + dx + lines_->xOf(start, from);
    painter.drawText(QPointF(x, y + ascent_), charcount::ui::glyphsOf(text));
}
