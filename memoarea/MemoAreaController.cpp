// The text area's keys and input method: the moves and edits the key map
// gives, and what an input method commits and composes.
#include "MemoAreaController.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"
#include "key_map.h"

#include "memo/text_navigation.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::EditKind;
using charcount::memo::kNoOffset;
using charcount::memo::moved;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;
using charcount::memo::offsetFrom;

namespace {

// In stored characters to each side of the caret, so one query hands out at most 2048 of them.
constexpr Offset kSurroundingReach = 1024;

} // namespace

MemoAreaController::MemoAreaController(MemoArea& area)
    : area_(area)
    , editor_(area.editor())
    , document_(area.document())
{
}

void MemoAreaController::aboutToChange(const charcount::memo::Change& /*change*/)
{
    keepPrimarySelection();
}

void MemoAreaController::changed(const charcount::memo::Change& change)
{
    auto keep = [&](Offset offset) { return document_.positionAtOrBefore(moved(offset, change)); };
    unitAnchor_ = {keep(unitAnchor_.first), keep(unitAnchor_.second)};
    dragged_ = {keep(dragged_.first), keep(dragged_.second)};
}

void MemoAreaController::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const Offset offset : {unitAnchor_.first, unitAnchor_.second, dragged_.first, dragged_.second})
        assert(document_.positionAtOrBefore(offset) == offset
               && "a kept offset is outside the text or inside a line break");
    assert(unitAnchor_.first <= unitAnchor_.second && dragged_.first <= dragged_.second);
#endif
}

// Keys ------------------------------------------------------------------

bool MemoAreaController::keyPress(QKeyEvent* event)
{
    const std::optional<KeyAction> action = keyAction(event, area_.isOneLine());
    if (!action)
        return false;
    if (action->command == KeyCommand::Menu)
        openMenuAtCaret();
    else if (isMove(action->command))
        move(action->command, action->selects);
    else
        edit(action->command, event->text());
    return true;
}

bool MemoAreaController::overridesShortcut(const QKeyEvent* event) const
{
    const std::optional<KeyAction> action = keyAction(event, area_.isOneLine());
    return action && action->beforeShortcuts;
}

void MemoAreaController::openMenuAtCaret()
{
    const QRect caret = area_.caretRect();
    const QPoint at = caret.isNull() ? area_.viewport()->pos() : caret.bottomLeft();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, area_.mapToGlobal(at));
    contextMenu(&menu);
}

void MemoAreaController::move(KeyCommand command, bool select)
{
    const Offset size = document_.size();
    const Offset caret = editor_.caret();
    const Offset line = editor_.caretLine();
    const ScreenLines& lines = area_.screenLines();
    // Up, Down and the page keys keep the column the caret had.
    auto onLine = [&](Offset target) {
        const double x = editor_.goalColumn() >= 0 ? editor_.goalColumn() : lines.xOf(line, caret);
        editor_.moveCaretInColumn(editor_.placeOnLine(target, x), select, x);
    };
    switch (command) {
    case KeyCommand::PreviousChar:
        if (editor_.hasSelection() && !select)
            editor_.moveCaret(editor_.selectionStart(), false);
        else
            editor_.moveCaret(document_.previousPosition(caret), select);
        break;
    case KeyCommand::NextChar:
        if (editor_.hasSelection() && !select)
            editor_.moveCaret(editor_.selectionEnd(), false);
        else
            editor_.moveCaret(document_.nextPosition(caret), select);
        break;
    case KeyCommand::PreviousWord:
        editor_.moveCaret(charcount::memo::previousWord(document_, caret), select);
        break;
    case KeyCommand::NextWord:
        editor_.moveCaret(charcount::memo::nextWord(document_, caret), select);
        break;
    case KeyCommand::PreviousLine:
        if (line > 0)
            onLine(lines.previous(line));
        break;
    case KeyCommand::NextLine:
        if (const Offset next = lines.next(line); next != kNoOffset)
            onLine(next);
        break;
    case KeyCommand::LineStart:
        editor_.moveCaret(line, select);
        break;
    case KeyCommand::LineEnd: {
        const Offset end = editor_.lineEndForCaret(line);
        editor_.moveCaret(
            {end, end == lines.next(line) ? MemoEditor::Affinity::LineEnd : MemoEditor::Affinity::NextLine}, select);
        break;
    }
    case KeyCommand::Start:
        editor_.moveCaret(0, select);
        break;
    case KeyCommand::End:
        editor_.moveCaret(size, select);
        break;
    case KeyCommand::PreviousPage:
    case KeyCommand::NextPage: {
        // The view moves by a screen and the caret with it.
        const int full = lines.fullLines();
        const long count = command == KeyCommand::NextPage ? full : -full;
        area_.scrollLines(count);
        onLine(lines.lineAfter(line, count));
        break;
    }
    default: // not a move
        return;
    }
    if (select)
        offerPrimarySelection();
}

void MemoAreaController::edit(KeyCommand command, const QString& typed)
{
    const Offset caret = editor_.caret();
    if (command == KeyCommand::Type) {
        // Typing joins the step before it; typing over a selection starts
        // one that the typing after it joins.
        editor_.edit(editor_.selectionStart(), editor_.selectionEnd(), codepage::toEnteredText(typed),
                     EditKind::Typing);
        return;
    }
    // The deletes take the selection when there is one.
    const bool deletes = command == KeyCommand::DeleteWordBefore || command == KeyCommand::DeleteWordAfter
                         || command == KeyCommand::DeleteAfter || command == KeyCommand::DeleteBefore;
    if (deletes && editor_.hasSelection()) {
        editor_.deleteSelection();
        return;
    }
    switch (command) {
    case KeyCommand::Undo:
        editor_.undo();
        break;
    case KeyCommand::Redo:
        editor_.redo();
        break;
    case KeyCommand::Copy:
        copy();
        break;
    case KeyCommand::Cut:
        area_.cut();
        break;
    case KeyCommand::Paste:
        paste();
        break;
    case KeyCommand::SelectAll:
        area_.selectAll();
        break;
    case KeyCommand::DeleteWordBefore:
        editor_.edit(charcount::memo::previousWord(document_, caret), caret, {});
        break;
    case KeyCommand::DeleteWordAfter:
        editor_.edit(caret, charcount::memo::nextWord(document_, caret), {});
        break;
    case KeyCommand::DeleteAfter:
        if (caret < document_.size())
            editor_.edit(caret, document_.nextPosition(caret), {}, EditKind::ForwardDelete);
        break;
    case KeyCommand::DeleteBefore:
        if (caret > 0)
            editor_.edit(document_.previousPosition(caret), caret, {});
        break;
    case KeyCommand::LineBreak:
        editor_.edit(editor_.selectionStart(), editor_.selectionEnd(), "\r\n");
        break;
    default: // not an edit
        break;
    }
}

// Input method ------------------------------------------------------------

void MemoAreaController::inputMethod(QInputMethodEvent* event)
{
    const Offset caret = editor_.caret();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Offset from = editor_.selectionStart();
        Offset to = editor_.selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // Relative to the caret, within its line.
            const std::size_t line = document_.lineOf(caret);
            const Offset lineStart = document_.lineStart(line);
            const Offset lineEnd = document_.lineEnd(line);
            const qint64 start = narrowOffset<qint64>(caret) + event->replacementStart();
            from = std::max(lineStart, offsetFrom(start, lineEnd));
            to = from + offsetFrom(event->replacementLength(), lineEnd - from);
        }
        editor_.edit(from, to, codepage::toEnteredText(event->commitString()), EditKind::Typing);
    }
    const QString preedit = event->preeditString();
    int cursor = static_cast<int>(preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            cursor = attribute.start;
    }
    editor_.setPreedit(preedit, cursor);
    area_.viewport()->update();
    event->accept();
}

std::optional<QVariant> MemoAreaController::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text around the caret: its line, but no more than a reach to each
    // side, so that a long line is not copied at each query.
    const Offset caret = editor_.caret();
    const std::size_t line = document_.lineOf(caret);
    const Offset lineEnd = document_.lineEnd(line);
    const Offset from = std::max(document_.lineStart(line), caret - std::min(caret, kSurroundingReach));
    const Offset to = std::min(lineEnd, caret + kSurroundingReach);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(area_.isOneLine() ? Qt::ImhNone : Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return area_.caretRect().isNull() ? QRect(area_.viewport()->pos(), QSize(1, area_.screenLines().lineHeight()))
                                          : area_.caretRect();
    case Qt::ImFont:
        return area_.drawingFont();
    case Qt::ImSurroundingText:
        return area_.shownText(from, to);
    case Qt::ImCursorPosition:
        return narrowOffset<int>(caret - from);
    case Qt::ImAnchorPosition:
        return narrowOffset<int>(std::clamp(editor_.anchor(), from, to) - from);
    case Qt::ImCurrentSelection:
        return area_.shownText(std::clamp(editor_.selectionStart(), from, to),
                               std::clamp(editor_.selectionEnd(), from, to));
    case Qt::ImTextBeforeCursor:
        return area_.shownText(from, caret);
    case Qt::ImTextAfterCursor:
        return area_.shownText(caret, to);
    case Qt::ImAbsolutePosition:
        return narrowOffset<qlonglong>(area_.shownOffset(caret));
    default:
        return std::nullopt;
    }
}

void MemoAreaController::commitPreedit()
{
    if (editor_.preedit().isEmpty())
        return;
    // The input method commits what it was composing, as it does for Qt's
    // own text fields; what none committed (there may be no input method
    // behind the events) goes in here, and the input method forgets it.
    QGuiApplication::inputMethod()->commit();
    if (editor_.preedit().isEmpty())
        return;
    const QString composed = editor_.takePreedit();
    editor_.edit(editor_.selectionStart(), editor_.selectionEnd(), codepage::toEnteredText(composed), EditKind::Typing);
    QGuiApplication::inputMethod()->reset();
}

} // namespace charcount::memoarea
