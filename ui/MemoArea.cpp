/*
 * A plain text area whose text lives in document_ and whose wrapped lines and scroll position live
 * in screen_. An edit goes to the document, which calls back twice: before the change, to save the
 * offered primary selection, and after it, to update the screen and shift the kept offsets; the
 * caret is then placed by moveCaret(). Offsets count the document's bytes, where a line break is
 * \r\n, and settled() keeps them out of the middle of one. Painting asks the screen for the lines
 * in the exposed area and draws just those.
 */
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
using charcount::ui::ScreenLines;

namespace {

// Tab stops as far apart as in Qt's text areas.
constexpr double kTabStop = 80;

using charcount::memo::moved;

} // namespace

// screen_ is built from document_, and members are initialised in the order of their declaration,
// so document_ has to stay declared before it.
MemoArea::MemoArea(QWidget* parent, std::size_t capacity)
    : QAbstractScrollArea(parent)
    , document_(capacity)
    , screen_(document_, *viewport())
{
    // The base class's bars stay off; the view is moved by lines through screen_, in scrollLines()
    // and moveCaret().
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends no input method events to the widget, and text could not be
    // composed in it.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    updateFont();
    charcount::ui::installMemoAreaAccessibility();
    // Both listeners capture this. That holds because the document is a member and goes away with
    // the area.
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
    // The widths are measured from the same font_ that paints, so that wrapping, hit testing and
    // drawing agree. The caret's rectangle comes after setFont(), as it depends on the new widths
    // and line height.
    font_ = charcount::ui::drawingFont(font());
    const QFontMetrics metrics(font_);
    ascent_ = metrics.ascent();
    widths_ = charcount::ui::charWidthsOf(font_, kTabStop);
    ownMarks_ = charcount::ui::ownMarksOf(font_);
    screen_.setFont(widths_, metrics.height());
    updateCaretRect();
    viewport()->update();
}

// The model -------------------------------------------------------------

void MemoArea::changed(const Change& change)
{
    // The screen goes first, because checkKeptOffsets() and whoever hears contentsChanged ask it
    // about lines of the new text.
    screen_.changed(change);
    // The change may have moved the soft breaks, so a caret that stood at the end of a wrapped
    // line can no longer claim that place.
    affinity_ = Affinity::NextLine;
    // Every offset kept across edits has to be shifted here. settled() follows moved() because a
    // shifted offset can end up between \r and \n.
    caret_ = settled(moved(caret_, change));
    anchor_ = settled(moved(anchor_, change));
    unitAnchor_ = {settled(moved(unitAnchor_.first, change)), settled(moved(unitAnchor_.second, change))};
    dragged_ = {settled(moved(dragged_.first, change)), settled(moved(dragged_.second, change))};
    // npos means that no drop caret is shown, and it must not be shifted like an offset.
    if (dropCaret_ != npos)
        dropCaret_ = settled(moved(dropCaret_, change));
    checkKeptOffsets();
    // Sent after the offsets are valid again. During an edit the receiver still sees the shifted
    // caret, since edit() and editWith() place the final one afterwards.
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
    // A missing drop caret is checked as 0, which is a valid offset in any text.
    for (const std::size_t offset : {caret_, anchor_, unitAnchor_.first, unitAnchor_.second, dragged_.first,
                                     dragged_.second, dropCaret_ == npos ? 0 : dropCaret_})
        assert(settled(offset) == offset && "a kept offset is outside the text or inside a line break");
    assert(unitAnchor_.first <= unitAnchor_.second && dragged_.first <= dragged_.second);
    assert(screen_.lines().startOf(screen_.top()) == screen_.top() && "the view's top is not a line's start");
#endif
}

// Needs from <= to, because the length to - from is unsigned. On success the selection collapses
// to a caret after the new text: replacing 3 to 5 with four characters leaves it at 7. When the
// capacity would be exceeded, editRefused carries the reason, false is returned and the caret is
// not moved.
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

// Does the same as edit() for text that is already a snapshot, which spares it the way through
// QString.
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
    // With nothing selected both ends are the caret, so this is a plain insertion there.
    replace(selectionStart(), selectionEnd(), text);
}

void MemoArea::replace(std::size_t from, std::size_t to, QStringView text)
{
    from = settled(from);
    // Keeps the range valid when the ends come reversed or meet after settling: 5 to 2 becomes the
    // empty range at 5.
    to = std::max(from, settled(to));
    edit(from, to, charcount::ui::toEnteredText(text));
}

void MemoArea::load(charcount::Text text)
{
    // The text a load replaces is not kept alive for the primary selection.
    if (!primary_.isNull())
        QApplication::clipboard()->clear(QClipboard::Selection);
    // Has to follow the clearing above: with the offer gone, there is nothing left for which
    // keepPrimarySelection() would save the old text.
    document_.load(std::move(text));
    // The view and the offsets are reset outright rather than shifted, since no place in the old
    // text has a counterpart in the new one.
    screen_.restart();
    goalX_ = -1;
    anchor_ = caret_ = 0;
    affinity_ = Affinity::NextLine;
    caretChanged();
}

void MemoArea::undo()
{
    // The document returns the offset at which the caret belongs after the step, and no selection
    // is left.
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
    // Copying nothing leaves the clipboard as it was instead of emptying it.
    if (!hasSelection())
        return;
    // The snapshot fixes the text as it is now, so later edits do not alter what is pasted. The
    // clipboard takes ownership of the object.
    QApplication::clipboard()->setMimeData(
        new OfferedText(document_.snapshot(selectionStart(), selectionEnd() - selectionStart())));
}

void MemoArea::cut()
{
    // The order matters: after the deletion there would be no selection left to copy.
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
        // Held in a local throughout the edit, because an offer may still refer to the text that
        // is about to be replaced.
        const charcount::memo::TextSnapshot text = offered->snapshot();
        if (!text.empty())
            editWith(selectionStart(), selectionEnd(), text);
        return;
    }
    // A clipboard with no owner, or one that holds no text, pastes nothing.
    if (mime == nullptr || !mime->hasText())
        return;
    const QString text = mime->text();
    // An empty insertion would delete the selection, so it is stopped here, as is an empty
    // snapshot above.
    if (text.isEmpty())
        return;
    insert(text);
}

void MemoArea::offerPrimarySelection()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!hasSelection() || !clipboard->supportsSelection())
        return;
    // Unlike copy(), this hands over the area and two offsets, not the text. The text has to be
    // saved once the document is about to change, which is why primary_ is remembered.
    auto* offered = new OfferedText(this, selectionStart(), selectionEnd());
    clipboard->setMimeData(offered, QClipboard::Selection);
    primary_ = offered;
}

void MemoArea::keepPrimarySelection()
{
    // The clipboard owns the offer and may delete it when another one takes its place, so the
    // pointer is tested first.
    if (!primary_.isNull())
        static_cast<OfferedText*>(primary_.data())->keep();
    // Once kept, the offer no longer depends on this document, so later changes have nothing to
    // save for it.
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
    // The anchor may lie behind the caret: anchor 8 with caret 3 selects 3 to 8 with the caret at
    // the front.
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
    const std::size_t line = screen_.lines().startOf(caret_);
    const bool softBreak = line == caret_ && line > 0 && document_.at(line - 1) != '\n';
    return affinity_ == Affinity::LineEnd && softBreak ? screen_.lines().previous(line) : line;
}

void MemoArea::moveCaret(std::size_t offset, bool select, bool keepGoal)
{
    moveCaret(Place{offset}, select, keepGoal);
}

void MemoArea::moveCaret(Place place, bool select, bool keepGoal)
{
    affinity_ = place.affinity;
    caret_ = settled(place.offset);
    // A move that does not select drags the anchor along, which is how a selection is dropped.
    if (!select)
        anchor_ = caret_;

    // -1 stands for no remembered x. Callers pass keepGoal when it has to survive the move.
    if (!keepGoal)
        goalX_ = -1;
    // The scrolling comes before caretChanged(), which measures the caret's rectangle in the view
    // as it then is.
    screen_.show(caretLine());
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
    // A moved caret is shown at once and its half period starts anew, so it does not vanish while
    // someone types.
    caretOn_ = hasFocus();
    // Half the flash time on, half off; a flash time of 0 keeps it on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 1000 ms toggles the caret every 500. Below 2 the half would be 0, and a
    // timer of 0 fires without pause.
    if (hasFocus() && flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void MemoArea::timerEvent(QTimerEvent* event)
{
    // While the mouse is selecting, each tick selects again at the last point, so the selection
    // can grow without further mouse moves. A tick after the selecting has ended stops the timer.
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
    // During composition the caret is drawn inside the composed text, away from caretRect_, so the
    // whole strip of the line has to be repainted.
    viewport()->update(preedit_.isEmpty() ? caretRect_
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
    // With the timer stopped nothing would toggle the caret any more, so it is switched off
    // explicitly.
    caretOn_ = false;
    viewport()->update();
}

// The view ----------------------------------------------------------------

void MemoArea::scrollLines(long lines)
{
    // Scrolling leaves the caret's offset alone; just its place in the view is measured again.
    screen_.scroll(lines);
    updateCaretRect();
    viewport()->update();
}

void MemoArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The screen adapts to the new size first, as the caret may stand on another wrapped line
    // afterwards.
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
    caretRect_ = screen_.caretRect(caretLine(), caret_);
}

QRect MemoArea::caretRect() const
{
    // Stored in viewport coordinates and handed out in the widget's. A null rectangle stays null
    // instead of picking up a position.
    return caretRect_.isNull() ? QRect() : caretRect_.translated(viewport()->pos());
}

QRect MemoArea::characterRect(std::size_t offset) const
{
    const QRect rect = screen_.characterRect(offset, PlacedScreens);
    return rect.isNull() ? QRect() : rect.translated(viewport()->pos());
}

MemoArea::Place MemoArea::placeOnLine(std::size_t start, double x) const
{
    const charcount::memo::VisualLines& lines = screen_.lines();
    const std::size_t offset = lines.offsetAt(start, x);
    // offsetAt() stops before the last character of a line that ends at a
    // soft break; past that character's middle the caret goes after it, at
    // the line's end. Spaces at a break stay after the caret, as End
    // leaves them.
    const std::size_t next = lines.next(start);
    // Four cases keep the plain offset: the last line, a point that is not at the line's last
    // character, a line that ends in a real break, and a space at the soft break.
    if (next == charcount::memo::VisualLines::npos || offset + 1 != next || lines.contentEnd(start) != next
        || document_.at(offset) == ' ')
        return {settled(offset)};
    // If the last character spans 70 to 80, the middle is 75: a point at 73 puts the caret before
    // it, one at 77 after it. LineEnd is needed there, as the bare offset would show at the start
    // of the next line.
    const double middle = (lines.xOf(start, offset) + lines.xOf(start, next)) / 2;
    return x < middle ? Place{offset} : Place{next, Affinity::LineEnd};
}

MemoArea::Place MemoArea::pointPlace(QPoint point) const
{
    return placeOnLine(screen_.lineAt(point.y()), ScreenLines::textX(point.x()));
}

std::size_t MemoArea::pointOffset(QPoint point) const
{
    // Gives the offset alone, without the affinity that pointPlace() adds at a soft break.
    return settled(screen_.lines().offsetAt(screen_.lineAt(point.y()), ScreenLines::textX(point.x())));
}

std::size_t MemoArea::characterAt(QPoint point) const
{
    const std::size_t line = screen_.lineAt(point.y());
    const double x = ScreenLines::textX(point.x());
    const std::size_t offset = screen_.lines().offsetAt(line, x);
    // The nearest place is after the character when the point is on its
    // right half.
    return offset > line && x < screen_.lines().xOf(line, offset) ? offset - 1 : settled(offset);
}

std::size_t MemoArea::offsetAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    // A point with no line on the screen gives npos here, and callers have to test for it. The
    // point comes in the widget's coordinates.
    const std::size_t start = screen_.lineOnScreenAt(inViewport.y());
    if (start == ScreenLines::npos)
        return npos;
    return settled(screen_.lines().offsetAt(start, ScreenLines::textX(inViewport.x())));
}

std::pair<std::size_t, std::size_t> MemoArea::visualLineAround(std::size_t offset) const
{
    const std::size_t start = screen_.lines().startOf(std::min(offset, document_.size()));
    const std::size_t next = screen_.lines().next(start);
    // The end is the start of the next line, so a line break counts as part of its line. The last
    // line has no next and ends with the document.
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
    // Ends that are reversed or out of range give an empty or shortened text, by the same steps as
    // in replace().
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
    // QRect::bottom() is the last row inside, so 1 is added for an end that is exclusive: a 20
    // pixel area from 0 has bottom 19 and ends at 20.
    screen_.forEachLineIn(area.top(), area.bottom() + 1,
                          [&](std::size_t start, int y) { drawLine(painter, start, y); });
    const int lineHeight = screen_.lineHeight();
    if (!preedit_.isEmpty() && !caretRect_.isNull()) {
        // The text being composed, underlined, at the caret.
        const QFontMetricsF metrics(font_);
        const double x = screen_.caretX(caretLine(), caret_);
        QFont underlined = font_;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(x, caretRect_.top() + ascent_), preedit_);
        painter.setFont(font_);
        if (caretOn_) {
            // The caret stands within the composed text, after its first preeditCursor_
            // characters, and not at caretRect_.
            const int at = static_cast<int>(x + metrics.horizontalAdvance(preedit_.left(preeditCursor_)));
            painter.fillRect(QRect(at, caretRect_.top(), 1, lineHeight), palette().text());
        }
    } else if (caretOn_ && !caretRect_.isNull()) {
        painter.fillRect(caretRect_, palette().text());
    }
    // Drawn apart from the text caret, which can blink or be hidden while a drop position is
    // shown.
    if (dropCaret_ != npos) {
        const QRect drop = screen_.characterRect(dropCaret_, PlacedScreens);
        if (!drop.isNull())
            painter.fillRect(QRect(drop.topLeft(), QSize(1, lineHeight)), palette().text());
    }
}

void MemoArea::drawLine(QPainter& painter, std::size_t start, int y)
{
    const charcount::memo::VisualLines& lines = screen_.lines();
    const std::size_t end = lines.contentEnd(start);
    const std::size_t last = screen_.drawnEnd(start);
    // Cuts the selection down to this line: 5 to 30 on a line from 10 to 20 becomes 10 to 20. A
    // selection elsewhere collapses to one end of the line, which leaves the selected run empty.
    const std::size_t from = std::clamp(selectionStart(), start, end);
    const std::size_t to = std::clamp(selectionEnd(), start, end);
    const QPalette& colours = palette();
    // The start may equal end, since a selection that begins with the line break still has that
    // break to highlight here.
    if (hasSelection() && selectionStart() <= end && selectionEnd() > start) {
        const int left = static_cast<int>(ScreenLines::viewX(lines.xOf(start, from)));
        int right = static_cast<int>(ScreenLines::viewX(lines.xOf(start, to)));
        // A selected line break shows as a space's width of selection.
        if (selectionEnd() > end && end < document_.size() && document_.at(end) == '\r')
            right += static_cast<int>(widths_.advance[' ']);
        painter.fillRect(QRect(left, y, right - left, screen_.lineHeight()), colours.highlight());
    }
    painter.setPen(colours.text().color());
    // The line is drawn in up to three runs over the highlight: before and after the selection in
    // the text colour, then the selection itself. Empty runs return at once in drawRun().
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
    // Splits at the caret, as just the second part is shifted: a run of 0 to 10 with the caret at
    // 4 becomes 0 to 4 and 4 to 10. Both parts have the caret at an edge, so the recursion ends
    // after one level.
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
    // For "ab\tcd" this draws "ab", skips the tab and leaves "cd" as a piece that starts at offset
    // 3.
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Unsigned, because a byte above 127 could otherwise become a negative index into
        // ownMarks_.
        const auto code = static_cast<unsigned char>(text[at]);
        if (code != '\t' && !ownMarks_[code])
            continue;
        drawPiece(painter, start, from + piece, std::string_view(text).substr(piece, at - piece), dx, y);
        if (ownMarks_[code])
            charcount::ui::drawControlMark(painter, font_, ScreenLines::viewX(dx + screen_.lines().xOf(start, from + at)),
                                           y, screen_.lineHeight(), code);
        piece = at + 1;
    }
    // The loop draws a piece when it meets a tab or a mark, so what follows the last one is still
    // due.
    drawPiece(painter, start, from + piece, std::string_view(text).substr(piece), dx, y);
}

void MemoArea::drawPiece(QPainter& painter, std::size_t start, std::size_t from, std::string_view text, double dx,
                         int y)
{
    // Neighbouring tabs or marks leave empty pieces between them.
    if (text.empty())
        return;
    // Taken from the line's widths and not from the end of the previous piece, so drawing
    // differences do not add up along the line. drawText() expects the baseline, hence the ascent.
    const double x = ScreenLines::viewX(dx + screen_.lines().xOf(start, from));
    painter.drawText(QPointF(x, y + ascent_), charcount::ui::glyphsOf(text));
}
