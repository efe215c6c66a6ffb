// The text area's keys and input method: a table from key to move, one from
// key to edit, and what an input method commits and composes.
#include "MemoAreaController.h"

#include "MemoArea.h"
#include "qt_text.h"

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

using charcount::memo::EditKind;
using charcount::memo::kNoOffset;
using charcount::memo::moved;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;
using charcount::memo::offsetFrom;

namespace {

// Whether a key's text is to be typed, by Qt's own rule for its text fields:
// printable characters, also with AltGr, but nothing typed with Ctrl.
bool isTyped(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
           || (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// A key with exactly `required` modifiers, give or take those `allowed`.
struct KeyWith {
    int key = 0;
    Qt::KeyboardModifiers required;
    Qt::KeyboardModifiers allowed;

    bool matches(const QKeyEvent* event) const
    {
        return key != 0 && event->key() == key && (event->modifiers() & ~allowed) == required;
    }
};

enum class Edit { Undo, Redo, Copy, Cut, Paste, SelectAll, DeleteWordBefore, DeleteWordAfter, DeleteAfter,
                  DeleteBefore, LineBreak };

// The edit commands, the first matching row taken: a standard key of the
// platform, and the keys other programs bind to the same command.
struct EditBinding {
    QKeySequence::StandardKey standard;
    KeyWith keys[2];
    Edit what;
    // Taken before the window's shortcuts, as Qt's text fields take them.
    bool overridesShortcut;
};

constexpr Qt::KeyboardModifiers kNone{};
constexpr Qt::KeyboardModifiers kKeypad{Qt::KeypadModifier};

const EditBinding kEditBindings[] = {
    {QKeySequence::Undo, {}, Edit::Undo, true},
    {QKeySequence::Redo,
     {{Qt::Key_Y, Qt::ControlModifier, kKeypad}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, kKeypad}},
     Edit::Redo, true},
    {QKeySequence::Copy, {{Qt::Key_Insert, Qt::ControlModifier, kKeypad}}, Edit::Copy, true},
    {QKeySequence::Cut, {{Qt::Key_Delete, Qt::ShiftModifier, kKeypad}}, Edit::Cut, true},
    {QKeySequence::Paste, {{Qt::Key_Insert, Qt::ShiftModifier, kKeypad}}, Edit::Paste, true},
    {QKeySequence::SelectAll, {}, Edit::SelectAll, true},
    {QKeySequence::DeleteStartOfWord, {}, Edit::DeleteWordBefore, false},
    {QKeySequence::DeleteEndOfWord, {}, Edit::DeleteWordAfter, false},
    {QKeySequence::Delete, {}, Edit::DeleteAfter, false},
    {QKeySequence::UnknownKey, {{Qt::Key_Backspace, kNone, Qt::ShiftModifier}}, Edit::DeleteBefore, false},
    // Shift+Enter too gives an ordinary line break: the text has no other.
    {QKeySequence::UnknownKey,
     {{Qt::Key_Return, kNone, Qt::ShiftModifier | Qt::KeypadModifier},
      {Qt::Key_Enter, kNone, Qt::ShiftModifier | Qt::KeypadModifier}},
     Edit::LineBreak, false},
};

bool matches(const EditBinding& binding, const QKeyEvent* event)
{
    return (binding.standard != QKeySequence::UnknownKey && event->matches(binding.standard))
           || binding.keys[0].matches(event) || binding.keys[1].matches(event);
}

constexpr Offset kSurroundingReach = 1024;

} // namespace

MemoAreaController::MemoAreaController(MemoArea& area) : area_(area), document_(area.document_) {}

void MemoAreaController::changed(const charcount::memo::Change& change)
{
    auto keep = [&](Offset offset) { return area_.settled(moved(offset, change)); };
    unitAnchor_ = {keep(unitAnchor_.first), keep(unitAnchor_.second)};
    dragged_ = {keep(dragged_.first), keep(dragged_.second)};
    if (dropCaret_ != kNoOffset)
        dropCaret_ = keep(dropCaret_);
}

void MemoAreaController::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const Offset offset : {unitAnchor_.first, unitAnchor_.second, dragged_.first, dragged_.second,
                                dropCaret_ == kNoOffset ? 0 : dropCaret_})
        assert(area_.settled(offset) == offset && "a kept offset is outside the text or inside a line break");
    assert(unitAnchor_.first <= unitAnchor_.second && dragged_.first <= dragged_.second);
#endif
}

// Keys ------------------------------------------------------------------

bool MemoAreaController::keyPress(QKeyEvent* event)
{
    return moveByKey(event) || editByKey(event) || menuByKey(event);
}

// Shift+F10 is the keyboard's context-menu key, as the Menu key is (which
// Qt itself makes a context-menu event); the menu opens at the caret.
bool MemoAreaController::menuByKey(QKeyEvent* event)
{
    if (!KeyWith{Qt::Key_F10, Qt::ShiftModifier, kKeypad}.matches(event))
        return false;
    const QRect caret = area_.caretRect();
    const QPoint at = caret.isNull() ? area_.viewport()->pos() : caret.bottomLeft();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, area_.mapToGlobal(at));
    contextMenu(&menu);
    return true;
}

bool MemoAreaController::overridesShortcut(const QKeyEvent* event) const
{
    // Typing without Alt or Ctrl: letters with Alt stay access keys.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && isTyped(event))
        return true;
    return std::any_of(std::begin(kEditBindings), std::end(kEditBindings), [&](const EditBinding& binding) {
        return binding.overridesShortcut && event->matches(binding.standard);
    });
}

bool MemoAreaController::moveByKey(QKeyEvent* event)
{
    enum class Move { PreviousChar, NextChar, PreviousWord, NextWord, PreviousLine, NextLine,
                      LineStart, LineEnd, Start, End, PreviousPage, NextPage };
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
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
    // A one-line field leaves the keys between lines to the widgets around it.
    const bool betweenLines = binding->what == Move::PreviousLine || binding->what == Move::NextLine
                              || binding->what == Move::PreviousPage || binding->what == Move::NextPage;
    if (betweenLines && area_.isOneLine())
        return false;
    const bool select = event->matches(binding->select);
    const Offset size = document_.size();
    const Offset caret = area_.caret_;
    const Offset line = area_.caretLine();
    const charcount::ui::ScreenLines& lines = area_.screen_;
    // Up, Down and the page keys keep the column the caret had.
    auto onLine = [&](Offset target) {
        const double x = area_.goalX_ >= 0 ? area_.goalX_ : lines.xOf(line, caret);
        area_.moveCaret(area_.placeOnLine(target, x), select, true);
        area_.goalX_ = x;
    };
    switch (binding->what) {
    case Move::PreviousChar:
        if (area_.hasSelection() && !select)
            area_.moveCaret(area_.selectionStart(), false);
        else
            area_.moveCaret(
                caret >= 2 && document_.at(caret - 1) == '\n' ? caret - 2 : caret - std::min<Offset>(caret, 1), select);
        break;
    case Move::NextChar:
        if (area_.hasSelection() && !select)
            area_.moveCaret(area_.selectionEnd(), false);
        else
            area_.moveCaret(caret < size && document_.at(caret) == '\r' ? caret + 2 : std::min(size, caret + 1),
                            select);
        break;
    case Move::PreviousWord:
        area_.moveCaret(charcount::memo::previousWord(document_, caret), select);
        break;
    case Move::NextWord:
        area_.moveCaret(charcount::memo::nextWord(document_, caret), select);
        break;
    case Move::PreviousLine:
        if (line > 0)
            onLine(lines.previous(line));
        break;
    case Move::NextLine:
        if (const Offset next = lines.next(line); next != kNoOffset)
            onLine(next);
        break;
    case Move::LineStart:
        area_.moveCaret(line, select);
        break;
    case Move::LineEnd: {
        const Offset end = area_.lineEndForCaret(line);
        area_.moveCaret({end, end == lines.next(line) ? MemoArea::Affinity::LineEnd : MemoArea::Affinity::NextLine},
                        select);
        break;
    }
    case Move::Start:
        area_.moveCaret(0, select);
        break;
    case Move::End:
        area_.moveCaret(size, select);
        break;
    case Move::PreviousPage:
    case Move::NextPage: {
        // The view moves by a screen and the caret with it.
        const int full = area_.screen_.fullLines();
        const long count = binding->what == Move::NextPage ? full : -full;
        area_.screen_.scroll(count);
        onLine(area_.screen_.lineAfter(line, count));
        break;
    }
    }
    if (select)
        offerPrimarySelection();
    return true;
}

bool MemoAreaController::editByKey(QKeyEvent* event)
{
    const Offset caret = area_.caret_;
    const auto binding = std::find_if(std::begin(kEditBindings), std::end(kEditBindings),
                                      [&](const EditBinding& b) { return matches(b, event); });
    if (binding == std::end(kEditBindings)) {
        if (!isTyped(event))
            return false;
        // Typing joins the step before it; typing over a selection starts
        // one that the typing after it joins.
        area_.edit(area_.selectionStart(), area_.selectionEnd(), charcount::ui::toEnteredText(event->text()),
                   EditKind::Typing);
        return true;
    }
    // Enter in a one-line field is left to the widgets around it.
    if (binding->what == Edit::LineBreak && area_.isOneLine())
        return false;
    // The deletes take the selection when there is one.
    const bool deletes = binding->what == Edit::DeleteWordBefore || binding->what == Edit::DeleteWordAfter
                         || binding->what == Edit::DeleteAfter || binding->what == Edit::DeleteBefore;
    if (deletes && area_.hasSelection()) {
        area_.deleteSelection();
        return true;
    }
    switch (binding->what) {
    case Edit::Undo:
        area_.undo();
        break;
    case Edit::Redo:
        area_.redo();
        break;
    case Edit::Copy:
        copy();
        break;
    case Edit::Cut:
        area_.cut();
        break;
    case Edit::Paste:
        paste();
        break;
    case Edit::SelectAll:
        area_.selectAll();
        break;
    case Edit::DeleteWordBefore:
        area_.edit(charcount::memo::previousWord(document_, caret), caret, {});
        break;
    case Edit::DeleteWordAfter:
        area_.edit(caret, charcount::memo::nextWord(document_, caret), {});
        break;
    case Edit::DeleteAfter:
        if (caret < document_.size())
            area_.edit(caret, caret + (document_.at(caret) == '\r' ? 2 : 1), {}, EditKind::ForwardDelete);
        break;
    case Edit::DeleteBefore:
        if (caret > 0)
            area_.edit(caret - (caret >= 2 && document_.at(caret - 1) == '\n' ? 2 : 1), caret, {});
        break;
    case Edit::LineBreak:
        area_.edit(area_.selectionStart(), area_.selectionEnd(), "\r\n");
        break;
    }
    return true;
}

// Input method ------------------------------------------------------------

void MemoAreaController::inputMethod(QInputMethodEvent* event)
{
    const Offset caret = area_.caret_;
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Offset from = area_.selectionStart();
        Offset to = area_.selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // Relative to the caret, within its line.
            const std::size_t line = document_.lineOf(caret);
            const Offset lineStart = document_.lineStart(line);
            const Offset lineEnd =
                line + 1 < document_.lineCount() ? document_.lineStart(line + 1) - 2 : document_.size();
            const qint64 start = narrowOffset<qint64>(caret) + event->replacementStart();
            from = std::max(lineStart, offsetFrom(start, lineEnd));
            to = from + offsetFrom(event->replacementLength(), lineEnd - from);
        }
        area_.edit(from, to, charcount::ui::toEnteredText(event->commitString()), EditKind::Typing);
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
    }
    area_.viewport()->update();
    event->accept();
}

std::optional<QVariant> MemoAreaController::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text around the caret: its line, but no more than a reach to each
    // side, so that a long line is not copied at each query.
    const Offset caret = area_.caret_;
    const std::size_t line = document_.lineOf(caret);
    const Offset lineEnd = line + 1 < document_.lineCount() ? document_.lineStart(line + 1) - 2 : document_.size();
    const Offset from = std::max(document_.lineStart(line), caret - std::min(caret, kSurroundingReach));
    const Offset to = std::min(lineEnd, caret + kSurroundingReach);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(area_.isOneLine() ? Qt::ImhNone : Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return area_.caretRect().isNull() ? QRect(area_.viewport()->pos(), QSize(1, area_.screen_.lineHeight()))
                                          : area_.caretRect();
    case Qt::ImFont:
        return area_.glyphs_.drawing();
    case Qt::ImSurroundingText:
        return area_.shownText(from, to);
    case Qt::ImCursorPosition:
        return narrowOffset<int>(caret - from);
    case Qt::ImAnchorPosition:
        return narrowOffset<int>(std::clamp(area_.anchor_, from, to) - from);
    case Qt::ImCurrentSelection:
        return area_.shownText(std::clamp(area_.selectionStart(), from, to), std::clamp(area_.selectionEnd(), from, to));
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
    if (preedit_.isEmpty())
        return;
    // The input method commits what it was composing, as it does for Qt's
    // own text fields; what none committed (there may be no input method
    // behind the events) goes in here, and the input method forgets it.
    QGuiApplication::inputMethod()->commit();
    if (preedit_.isEmpty())
        return;
    const QString composed = std::exchange(preedit_, QString());
    area_.edit(area_.selectionStart(), area_.selectionEnd(), charcount::ui::toEnteredText(composed), EditKind::Typing);
    QGuiApplication::inputMethod()->reset();
}
