// The text area's keys, mouse, drag and drop, input method and context menu.
#include "MemoArea.h"

#include "offered_text.h"
#include "qt_text.h"

#include "memo/char_classes.h"
#include "memo/text_navigation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <utility>

using charcount::memo::EditKind;
using charcount::memo::lineAround;
using charcount::memo::nextWord;
using charcount::memo::previousWord;
using charcount::memo::wordAround;

namespace {

// Whether a key's text is to be typed, by Qt's own rule for its text fields:
// printable characters, also with AltGr, but nothing typed with Ctrl.
bool isTyped(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Format characters, such as the zero-width joiner, fail isPrint, so they are let through
    // first. This happens before the modifiers are looked at, so Ctrl does not hold them back.
    if (first.category() == QChar::Other_Format)
        return true;
    // Exactly Ctrl or Ctrl+Shift is refused. Ctrl+Alt passes, because that is how AltGr arrives on
    // Windows. The keypad flag is dropped so that keypad keys compare like the others.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A character beyond U+FFFF comes as two UTF-16 units, and the first alone is not printable,
    // so the pair is checked. Control characters, such as the text of Backspace or Escape, fail
    // all three tests.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
           || (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool isKey(const QKeyEvent* event, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must match exactly apart from the keypad flag: Ctrl+Insert on the keypad
    // matches Ctrl+Insert, Ctrl+Shift+Insert does not.
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// The texts of Qt's own text fields, so that its translations apply.
QString menuText(const char* text, QKeySequence::StandardKey key)
{
    // Where no catalogue has the text, translate gives back the English source, so the menu still
    // reads.
    QString shown = QCoreApplication::translate("QWidgetTextControl", text);
    if (QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        const QKeySequence sequence(key);
        // A menu shows what follows a tab as its shortcut column. A key with no sequence, such as
        // UnknownKey, adds no tab.
        if (!sequence.isEmpty())
            shown += u'\t' + sequence.toString(QKeySequence::NativeText);
    }
    return shown;
}

// Counted in document offsets to each side of the caret, so inputMethodQuery hands out at most
// twice this much surrounding text.
constexpr std::size_t kSurroundingReach = 1024;

} // namespace

// Words and lines -------------------------------------------------------

void MemoArea::selectByUnit(QPoint point)
{
    if (unit_ == Unit::Character) {
        moveCaret(pointPlace(point), true);
        return;
    }
    // The range under the point is a whole word or line. The unit first clicked, kept in
    // unitAnchor_, stays selected whichever way the mouse goes.
    const auto [first, last] = unit_ == Unit::Word ? wordAround(document_, characterAt(point))
                                                   : lineAround(document_, pointOffset(point));
    // With the word 10 to 15 as the anchor, a point in the word 3 to 7 selects from 15 back to 3,
    // and one in the word 20 to 24 selects from 10 to 24. Starting from the far end of the anchor
    // is what keeps it covered when going backwards.
    if (first < unitAnchor_.first)
        setSelection(unitAnchor_.second, first);
    else
        setSelection(unitAnchor_.first, std::max(last, unitAnchor_.second));
}

std::size_t MemoArea::lineEndForCaret(std::size_t start) const
{
    const std::size_t end = screen_.lines().contentEnd(start);
    // At a soft break after a space the caret stays before that space; at
    // one inside a word it takes the break's own offset, the next line's
    // start, shown at the end of this line.
    const std::size_t next = screen_.lines().next(start);
    // The content end equals the next line's start at a soft break alone, since a hard one has
    // "\r\n" between them. With the next line at 12 and a space at 11 the result is 11; with a
    // letter at 11 it is 12. Before a hard break, content ending at 10 gives 10.
    if (next != charcount::memo::VisualLines::npos && end == next && next > start
        && charcount::memo::classOf(document_.at(next - 1)) == charcount::memo::CharClass::Space)
        return next - 1;
    return end;
}

// Keys ------------------------------------------------------------------

bool MemoArea::moveByKey(QKeyEvent* event)
{
    enum class Move { PreviousChar, NextChar, PreviousWord, NextWord, PreviousLine, NextLine,
                      LineStart, LineEnd, Start, End, PreviousPage, NextPage };
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
    // The sequences come from Qt's platform bindings, each movement paired with its selecting
    // form. A key found in neither column makes the method return false, and keyPressEvent then
    // tries editByKey.
    static constexpr Binding kBindings[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextChar},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::End},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
    };
    const auto binding = std::find_if(std::begin(kBindings), std::end(kBindings), [&](const Binding& b) {
        return event->matches(b.move) || event->matches(b.select);
    });
    if (binding == std::end(kBindings))
        return false;
    // The selecting form keeps the anchor and moves the caret alone; the plain form drops the
    // selection.
    const bool select = event->matches(binding->select);
    const std::size_t size = document_.size();
    // A display line is named by the offset of its start. It is read before anything moves, and
    // the cases below count from it.
    const std::size_t line = caretLine();
    // Up, Down and the page keys keep the column the caret had.
    auto onLine = [&](std::size_t target) {
        // A negative goalX_ means that no column is being kept. The first Down stores the caret's
        // x and the next ones reuse it, so passing through a short line does not lose the column.
        // It is stored after moveCaret, so that the value holds whatever the move does to it.
        const double x = goalX_ >= 0 ? goalX_ : screen_.lines().xOf(line, caret_);
        moveCaret(placeOnLine(target, x), select, true);
        goalX_ = x;
    };
    switch (binding->what) {
    case Move::PreviousChar:
        // Without Shift a selection collapses to its start instead of stepping on from the caret.
        // Otherwise a "\r\n" is one step: from 12, just after it, the caret goes to 10. At 0 the
        // std::min subtracts nothing, which keeps the unsigned offset from wrapping.
        if (hasSelection() && !select)
            moveCaret(selectionStart(), false);
        else
            moveCaret(caret_ >= 2 && document_.at(caret_ - 1) == '\n' ? caret_ - 2 : caret_ - std::min<std::size_t>(caret_, 1), select);
        break;
    case Move::NextChar:
        // The mirror of the case above: a selection collapses to its end, a '\r' at the caret is
        // passed together with its '\n', and the document's size is the limit.
        if (hasSelection() && !select)
            moveCaret(selectionEnd(), false);
        else
            moveCaret(caret_ < size && document_.at(caret_) == '\r' ? caret_ + 2 : std::min(size, caret_ + 1), select);
        break;
    case Move::PreviousWord:
        moveCaret(previousWord(document_, caret_), select);
        break;
    case Move::NextWord:
        moveCaret(nextWord(document_, caret_), select);
        break;
    case Move::PreviousLine:
        // On the first line the caret stays, but the key still counts as used, as does Down on the
        // last line.
        if (line > 0)
            onLine(screen_.lines().previous(line));
        break;
    case Move::NextLine:
        if (const std::size_t next = screen_.lines().next(line); next != charcount::memo::VisualLines::npos)
            onLine(next);
        break;
    case Move::LineStart:
        moveCaret(line, select);
        break;
    case Move::LineEnd: {
        const std::size_t end = lineEndForCaret(line);
        // At a soft break inside a word the line's end and the next line's start are the same
        // offset. The affinity tells them apart; without it End would show the caret on the next
        // line.
        moveCaret({end, end == screen_.lines().next(line) ? Affinity::LineEnd : Affinity::NextLine}, select);
        break;
    }
    case Move::Start:
        moveCaret(0, select);
        break;
    case Move::End:
        moveCaret(size, select);
        break;
    case Move::PreviousPage:
    case Move::NextPage: {
        // The view moves by a screen and the caret with it.
        const long lines = binding->what == Move::NextPage ? screen_.fullLines() : -screen_.fullLines();
        // The count is negative for Page Up. The target is counted from the line the caret had
        // before the scroll, so view and caret are asked to move by the same number of lines.
        screen_.scroll(lines);
        onLine(screen_.lineAfter(line, lines));
        break;
    }
    }
    // Selecting by keys offers the text for middle-click pasting, as releasing the mouse does in
    // mouseReleaseEvent.
    if (select)
        offerPrimarySelection();
    return true;
}

bool MemoArea::editByKey(QKeyEvent* event)
{
    // Commands are tested before typing, so a key that matches one is not entered as text. A
    // branch that finds nothing to do, such as Backspace at offset 0, still ends in true, and the
    // key does not go on to the base class.
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) || isKey(event, Qt::Key_Y, Qt::ControlModifier)
               || isKey(event, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)) {
        // Platforms differ in their key for Redo; the two explicit tests make both Ctrl+Y and
        // Ctrl+Shift+Z work wherever the program runs.
        redo();
    } else if (event->matches(QKeySequence::Copy) || isKey(event, Qt::Key_Insert, Qt::ControlModifier)) {
        copy();
    } else if (event->matches(QKeySequence::Cut) || isKey(event, Qt::Key_Delete, Qt::ShiftModifier)) {
        cut();
    } else if (event->matches(QKeySequence::Paste) || isKey(event, Qt::Key_Insert, Qt::ShiftModifier)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelection())
            deleteSelection();
        else
            edit(previousWord(document_, caret_), caret_, {});
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelection())
            deleteSelection();
        else
            edit(caret_, nextWord(document_, caret_), {});
    } else if (event->matches(QKeySequence::Delete)) {
        // A line break goes as a pair: with '\r' at the caret two offsets are removed. Taking one
        // would leave a lone '\n', which the caret movement and line-end arithmetic here do not
        // expect.
        if (hasSelection())
            deleteSelection();
        else if (caret_ < document_.size())
            edit(caret_, caret_ + (document_.at(caret_) == '\r' ? 2 : 1), {}, EditKind::ForwardDelete);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // Shift+Backspace counts as Backspace. With the caret at 12 just after "\r\n", the range
        // 10 to 12 is removed.
        if (hasSelection())
            deleteSelection();
        else if (caret_ > 0)
            edit(caret_ - (caret_ >= 2 && document_.at(caret_ - 1) == '\n' ? 2 : 1), caret_, {});
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
               && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Shift+Enter too gives an ordinary line break: the text has no other.
        edit(selectionStart(), selectionEnd(), "\r\n");
    } else if (isTyped(event)) {
        // Typing joins the step before it; typing over a selection starts
        // one that the typing after it joins.
        edit(selectionStart(), selectionEnd(), charcount::ui::toEnteredText(event->text()), EditKind::Typing);
    } else {
        return false;
    }
    return true;
}

void MemoArea::keyPressEvent(QKeyEvent* event)
{
    // Movement is tried first, and editByKey runs when it declines. Keys that neither takes go to
    // the base class.
    if (moveByKey(event) || editByKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

bool MemoArea::event(QEvent* event)
{
    // Keys the area uses are not taken as shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typing without Alt or Ctrl: letters with Alt stay access keys.
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // Letters are claimed here so that a single-key shortcut of the window cannot swallow
        // them. The listed commands are claimed so that they act on this text when it has the
        // focus.
        if ((plain && isTyped(key)) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)
            || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo)
            || key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll)) {
            // Accepting makes Qt deliver the key as an ordinary press next; the edit itself
            // happens in keyPressEvent, not here.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Input method ------------------------------------------------------------

void MemoArea::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text is entered before the new composing text is stored. An event that merely
    // changes the composing text leaves the document and the selection alone; one with a
    // replacement length and no text deletes.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        std::size_t from = selectionStart();
        std::size_t to = selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // Relative to the caret, within its line.
            const std::size_t line = document_.lineOf(caret_);
            const std::size_t lineStart = document_.lineStart(line);
            const std::size_t lineEnd =
                line + 1 < document_.lineCount() ? document_.lineStart(line + 1) - 2 : document_.size();
            // The start may be negative, hence the signed arithmetic. With the caret at 20 in a
            // line from 12 to 30, start -3 and length 3 replace 17 to 20; start -10 is held at 12.
            // The line's end is the next line's start less the two characters of "\r\n".
            const long long start = static_cast<long long>(caret_) + event->replacementStart();
            from = static_cast<std::size_t>(std::clamp<long long>(start, static_cast<long long>(lineStart),
                                                                  static_cast<long long>(lineEnd)));
            to = std::min(lineEnd, from + static_cast<std::size_t>(std::max(0, event->replacementLength())));
        }
        edit(from, to, charcount::ui::toEnteredText(event->commitString()), EditKind::Typing);
    }
    // Each event carries the whole composing text, so it replaces the former one, and an empty
    // string ends the composing. It is kept apart from the document until committed.
    preedit_ = event->preeditString();
    // The cursor stands at the end of the composing text unless a Cursor attribute places it
    // elsewhere.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
    }
    viewport()->update();
    event->accept();
}

QVariant MemoArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text around the caret: its line, but no more than a reach to each
    // side, so that a long line is not copied at each query.
    const std::size_t line = document_.lineOf(caret_);
    const std::size_t lineEnd =
        line + 1 < document_.lineCount() ? document_.lineStart(line + 1) - 2 : document_.size();
    // The inner std::min keeps the subtraction from wrapping near the document's start. With the
    // caret at 5000 in a line from 100 to 9000, the window is 3976 to 6024.
    const std::size_t from = std::max(document_.lineStart(line), caret_ - std::min(caret_, kSurroundingReach));
    const std::size_t to = std::min(lineEnd, caret_ + kSurroundingReach);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        // The rectangle is in the area's own coordinates, hence the viewport's position in the
        // fallback. That one stands in when the caret has no rectangle, so that the input method
        // still gets a place for its window.
        return caretRect().isNull() ? QRect(viewport()->pos(), QSize(1, screen_.lineHeight())) : caretRect();
    case Qt::ImFont:
        return font_;
    case Qt::ImSurroundingText:
        return shownText(from, to);
    case Qt::ImCursorPosition:
        // Cursor and anchor are counted from the start of the surrounding text, not of the
        // document: with the caret at 5000 and the window from 3976 the answer is 1024. All these
        // answers must use the same window to agree.
        return static_cast<int>(caret_ - from);
    case Qt::ImAnchorPosition:
        // An anchor or selection reaching outside the window is cut at its edge.
        return static_cast<int>(std::clamp(anchor_, from, to) - from);
    case Qt::ImCurrentSelection:
        return shownText(std::clamp(selectionStart(), from, to), std::clamp(selectionEnd(), from, to));
    case Qt::ImTextBeforeCursor:
        return shownText(from, caret_);
    case Qt::ImTextAfterCursor:
        return shownText(caret_, to);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(shownOffset(caret_));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void MemoArea::commitPreedit()
{
    if (preedit_.isEmpty())
        return;
    // The input method commits what it was composing, as it does for Qt's
    // own text fields; what none committed (there may be no input method
    // behind the events) goes in here, and the input method forgets it.
    QGuiApplication::inputMethod()->commit();
    // commit() may deliver an inputMethodEvent before it returns, which has then entered the text
    // and emptied preedit_. Without this second test the text could go in twice.
    if (preedit_.isEmpty())
        return;
    // The composing text is taken out before the edit, so a call that led back here would find
    // nothing to commit.
    const QString composed = std::exchange(preedit_, QString());
    edit(selectionStart(), selectionEnd(), charcount::ui::toEnteredText(composed), EditKind::Typing);
    QGuiApplication::inputMethod()->reset();
}

// Mouse -------------------------------------------------------------------

void MemoArea::mousePressEvent(QMouseEvent* event)
{
    // A click ends the composing where it was typed before it moves the caret.
    commitPreedit();
    // The place is worked out after commitPreedit, since the committed text may shift the offsets
    // under the mouse.
    const QPoint point = event->position().toPoint();
    const Place place = pointPlace(point);
    const std::size_t offset = place.offset;
    if (event->button() == Qt::MiddleButton) {
        // The primary selection is read before the caret moves, which may
        // end this area's own selection.
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            return;
        const QMimeData* mime = clipboard->mimeData(QClipboard::Selection);
        // Text offered from inside this program is taken as a snapshot and inserted as it is, with
        // no way through QString. The cast gives null for a null or foreign object, and the
        // ordinary text path follows.
        if (const auto* offered = qobject_cast<const OfferedText*>(mime)) {
            const charcount::memo::TextSnapshot text = offered->snapshot();
            moveCaret(offset, false);
            if (!text.empty())
                editWith(caret_, caret_, text);
            return;
        }
        const QString text = mime != nullptr && mime->hasText() ? mime->text() : QString();
        moveCaret(place, false);
        if (!text.isEmpty())
            insert(text);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Qt reports a third click as a plain press, so it is recognised by its time and distance from
    // the double click.
    const bool tripleClick = sinceDoubleClick_.isValid()
                             && sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                             && (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    // Cleared at each left press, so a fourth quick click starts over as a single one instead of
    // selecting the line again.
    sinceDoubleClick_.invalidate();
    selecting_ = true;
    if (tripleClick) {
        unit_ = Unit::Line;
        unitAnchor_ = lineAround(document_, offset);
        setSelection(unitAnchor_.first, unitAnchor_.second);
        return;
    }
    unit_ = Unit::Character;
    if (event->modifiers() & Qt::ShiftModifier) {
        moveCaret(place, true);
    } else if (hasSelection() && offset >= selectionStart() && offset < selectionEnd()) {
        // A press on the selection may start dragging it.
        dragPending_ = true;
        // The caret and selection stay as they are for now: mouseMoveEvent starts the drag once
        // the mouse has gone far enough, and mouseReleaseEvent places the caret if it has not.
        selecting_ = false;
        pressPoint_ = point;
    } else {
        moveCaret(place, false);
    }
}

void MemoArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragPending_) {
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before startDrag, which does not return until the drag is over.
            dragPending_ = false;
            startDrag();
        }
        return;
    }
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        selectByUnit(point);
        selectPoint_ = point;
        // A point above or below the lines selects a line further on each time.
        constexpr int kAutoScrollInterval = 50;
        // The viewport's rows run from 0 to height - 1, so a point at the height itself is already
        // below it.
        if (point.y() < 0 || point.y() >= viewport()->height())
            autoScroll_.start(kAutoScrollInterval, this);
        else
            autoScroll_.stop();
    }
}

void MemoArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press on the selection turned out to be a plain click: the selection is dropped now and
    // the caret goes to the point.
    if (dragPending_) {
        dragPending_ = false;
        moveCaret(pointPlace(event->position().toPoint()), false);
    }
    autoScroll_.stop();
    if (selecting_) {
        selecting_ = false;
        offerPrimarySelection();
    }
}

void MemoArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click of another button counts as one more press, so two quick middle clicks paste
    // twice.
    if (event->button() != Qt::LeftButton)
        return mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    dragPending_ = false;
    selecting_ = true;
    // With the button still held, mouseMoveEvent goes on selecting by whole words from this one.
    unit_ = Unit::Word;
    unitAnchor_ = wordAround(document_, characterAt(point));
    setSelection(unitAnchor_.first, unitAnchor_.second);
    // The clock and the point are what mousePressEvent compares the next press with to find a
    // triple click.
    sinceDoubleClick_.start();
    doubleClickPoint_ = point;
}

void MemoArea::wheelEvent(QWheelEvent* event)
{
    // The view moves; the caret stays where it is.
    wheelRemainder_ += event->angleDelta().y();
    // Fine-grained wheels send parts of a notch, which add up: three events of 40 make one step of
    // 120. A total of 130 gives one notch and leaves 10; division rounds towards zero, so -130
    // gives -1 and leaves -10.
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // A positive delta means the wheel turned away from the user, which scrolls towards the start,
    // hence the minus.
    if (notches != 0)
        scrollLines(-static_cast<long>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

// Drag and drop -----------------------------------------------------------

void MemoArea::startDrag()
{
    dragged_ = {selectionStart(), selectionEnd()};
    auto* mime = new QMimeData;
    mime->setText(selectedText());
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);
    // A drop on this area moves the text itself and answers Copy; a move
    // elsewhere leaves the text to be removed here, wherever the text has
    // changed meanwhile. A target that takes only part of it answers Copy.
    const bool moved = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction;
    // The range is read back after the drag, not kept in locals from before it, and is emptied so
    // that no range counts as dragged any more.
    const auto [from, to] = std::exchange(dragged_, {0, 0});
    if (moved)
        edit(from, to, {});
}

void MemoArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MemoArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const std::size_t offset = pointOffset(event->position().toPoint());
    // Moving the selection into itself changes nothing.
    if (event->source() == this && offset > selectionStart() && offset < selectionEnd()) {
        // The selection's two edges are not refused here; dropEvent takes a move onto them as no
        // change.
        event->ignore();
        dropCaret_ = npos;
    } else {
        event->acceptProposedAction();
        dropCaret_ = offset;
    }
    viewport()->update();
}

void MemoArea::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    dropCaret_ = npos;
    viewport()->update();
}

void MemoArea::dropEvent(QDropEvent* event)
{
    // The drop mark is cleared before any of the early returns, so it does not outlive the drop.
    dropCaret_ = npos;
    const QMimeData* mime = event->mimeData();
    if (mime == nullptr || !mime->hasText() || mime->text().isEmpty()) {
        event->ignore();
        viewport()->update();
        return;
    }
    std::size_t offset = pointOffset(event->position().toPoint());
    if (event->source() == this && event->dropAction() == Qt::MoveAction) {
        const std::size_t from = selectionStart();
        const std::size_t to = selectionEnd();
        if (offset >= from && offset <= to) {
            // Answering Copy keeps startDrag from deleting the text, which has not moved.
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
        // The same bytes, removed and put back in one step.
        const charcount::Text moved = document_.slice(from, to - from);
        // Both edits are joined so that one Undo puts the text back where it was.
        document_.beginStep();
        edit(from, to, {});
        // Removing the text shifts what lies behind it: moving 10 to 15 to a drop at 20 inserts at
        // 15, while a drop at 4 stays at 4.
        if (offset > to)
            offset -= to - from;
        edit(offset, offset, moved);
        document_.endStep();
        setSelection(offset, offset + moved.size());
        // The old place is already emptied above; answering Move would make startDrag remove text
        // once more.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    const charcount::Text entered = charcount::ui::toEnteredText(mime->text());
    if (entered.empty() || !edit(offset, offset, entered)) {
        // Nothing was taken: a move leaves the text where it came from.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        viewport()->update();
        return;
    }
    setSelection(offset, offset + entered.size());
    // This sets the action to the proposed one, so the change to Copy for partly entered text has
    // to come after it.
    event->acceptProposedAction();
    // Text that did not enter whole stays where it came from too.
    if (!charcount::ui::entersWhole(mime->text()))
        event->setDropAction(Qt::CopyAction);
}

// Context menu ----------------------------------------------------------

QMenu* MemoArea::createContextMenu()
{
    auto* menu = new QMenu(this);
    // Takes commands that are void members without arguments. Whether an entry is enabled is
    // settled as the menu is built, which contextMenuEvent does anew for each opening.
    auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, void (MemoArea::*command)()) {
        QAction* action = menu->addAction(menuText(text, key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    // The macro only marks the text; menuText translates it. Text and context must match Qt's
    // catalogue exactly, the "&" included, or the entry stays English.
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"), QKeySequence::Undo, document_.canUndo(), &MemoArea::undo);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"), QKeySequence::Redo, document_.canRedo(), &MemoArea::redo);
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"), QKeySequence::Cut, hasSelection(), &MemoArea::cut);
    QAction* copyAction = menu->addAction(menuText(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"), QKeySequence::Copy));
    copyAction->setEnabled(hasSelection());
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"), QKeySequence::Paste,
        clipboard != nullptr && clipboard->hasText(), &MemoArea::paste);
    // UnknownKey has no key sequence, so this entry shows no shortcut.
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Delete"), QKeySequence::UnknownKey, hasSelection(),
        &MemoArea::deleteSelection);
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"), QKeySequence::SelectAll,
        !document_.empty() && !(selectionStart() == 0 && selectionEnd() == document_.size()), &MemoArea::selectAll);
    return menu;
}

void MemoArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // popup returns at once, so the menu cannot be deleted here. Without this attribute each one
    // would stay as a child of the area until the area itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opened from the keyboard the menu appears below the caret; with the mouse, or when the caret
    // has no rectangle, at the position the event gives.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard && !caretRect().isNull()
                          ? mapToGlobal(caretRect().bottomLeft())
                          : event->globalPos();
    menu->popup(at);
}
