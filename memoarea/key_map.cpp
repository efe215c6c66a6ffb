#include "key_map.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <iterator>

namespace charcount::memoarea {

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

// Whether the area takes a key before the window's shortcuts on it, as Qt's
// text fields take the clipboard's, undo's and select all's.
enum class Shortcuts { After, Before };
// Whether a one-line area takes a key or leaves it to the widgets around it,
// as a one-line field leaves Enter and the keys between lines.
enum class InOneLine { Taken, Left };

// A command's keys: a standard key of the platform, the standard key that
// selects as it moves, and the keys other programs bind to the command.
struct KeyRow {
    QKeySequence::StandardKey standard;
    QKeySequence::StandardKey selecting;
    KeyWith keys[2];
    KeyCommand command;
    Shortcuts shortcuts;
    InOneLine inOneLine;

    bool matches(const QKeyEvent* event) const
    {
        return (standard != QKeySequence::UnknownKey && event->matches(standard))
               || (selecting != QKeySequence::UnknownKey && event->matches(selecting)) || keys[0].matches(event)
               || keys[1].matches(event);
    }
};

constexpr Qt::KeyboardModifiers kNone{};
constexpr Qt::KeyboardModifiers kKeypad{Qt::KeypadModifier};
constexpr auto kNoKey = QKeySequence::UnknownKey;
constexpr Shortcuts kAfter = Shortcuts::After;
constexpr Shortcuts kBefore = Shortcuts::Before;
constexpr InOneLine kTaken = InOneLine::Taken;
constexpr InOneLine kLeft = InOneLine::Left;
using enum KeyCommand;
using Standard = QKeySequence;

// The first matching row is taken. One row a command, as tables are laid
// out here.
// clang-format off
const KeyRow kKeyMap[] = {
    {Standard::MoveToPreviousChar, Standard::SelectPreviousChar, {}, PreviousChar, kAfter, kTaken},
    {Standard::MoveToNextChar, Standard::SelectNextChar, {}, NextChar, kAfter, kTaken},
    {Standard::MoveToPreviousWord, Standard::SelectPreviousWord, {}, PreviousWord, kAfter, kTaken},
    {Standard::MoveToNextWord, Standard::SelectNextWord, {}, NextWord, kAfter, kTaken},
    {Standard::MoveToPreviousLine, Standard::SelectPreviousLine, {}, PreviousLine, kAfter, kLeft},
    {Standard::MoveToNextLine, Standard::SelectNextLine, {}, NextLine, kAfter, kLeft},
    {Standard::MoveToStartOfLine, Standard::SelectStartOfLine, {}, LineStart, kAfter, kTaken},
    {Standard::MoveToEndOfLine, Standard::SelectEndOfLine, {}, LineEnd, kAfter, kTaken},
    {Standard::MoveToStartOfDocument, Standard::SelectStartOfDocument, {}, Start, kAfter, kTaken},
    {Standard::MoveToEndOfDocument, Standard::SelectEndOfDocument, {}, End, kAfter, kTaken},
    {Standard::MoveToPreviousPage, Standard::SelectPreviousPage, {}, PreviousPage, kAfter, kLeft},
    {Standard::MoveToNextPage, Standard::SelectNextPage, {}, NextPage, kAfter, kLeft},
    {Standard::Undo, kNoKey, {}, Undo, kBefore, kTaken},
    {Standard::Redo, kNoKey, {{Qt::Key_Y, Qt::ControlModifier, kKeypad}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, kKeypad}}, Redo, kBefore, kTaken},
    {Standard::Copy, kNoKey, {{Qt::Key_Insert, Qt::ControlModifier, kKeypad}}, Copy, kBefore, kTaken},
    {Standard::Cut, kNoKey, {{Qt::Key_Delete, Qt::ShiftModifier, kKeypad}}, Cut, kBefore, kTaken},
    {Standard::Paste, kNoKey, {{Qt::Key_Insert, Qt::ShiftModifier, kKeypad}}, Paste, kBefore, kTaken},
    {Standard::SelectAll, kNoKey, {}, SelectAll, kBefore, kTaken},
    {Standard::DeleteStartOfWord, kNoKey, {}, DeleteWordBefore, kAfter, kTaken},
    {Standard::DeleteEndOfWord, kNoKey, {}, DeleteWordAfter, kAfter, kTaken},
    {Standard::Delete, kNoKey, {}, DeleteAfter, kAfter, kTaken},
    {kNoKey, kNoKey, {{Qt::Key_Backspace, kNone, Qt::ShiftModifier}}, DeleteBefore, kAfter, kTaken},
    // Shift+Enter too gives an ordinary line break: the text has no other.
    {kNoKey, kNoKey, {{Qt::Key_Return, kNone, Qt::ShiftModifier | Qt::KeypadModifier}, {Qt::Key_Enter, kNone, Qt::ShiftModifier | Qt::KeypadModifier}}, LineBreak, kAfter, kLeft},
    // Shift+F10 is the keyboard's context-menu key, as the Menu key is
    // (which Qt itself makes a context-menu event).
    {kNoKey, kNoKey, {{Qt::Key_F10, Qt::ShiftModifier, kKeypad}}, Menu, kAfter, kTaken},
};
// clang-format on

} // namespace

std::optional<KeyAction> keyAction(const QKeyEvent* event, bool oneLine)
{
    const auto row = std::find_if(std::begin(kKeyMap), std::end(kKeyMap),
                                  [&](const KeyRow& candidate) { return candidate.matches(event); });
    if (row != std::end(kKeyMap)) {
        if (oneLine && row->inOneLine == InOneLine::Left)
            return std::nullopt;
        const bool selects = row->selecting != QKeySequence::UnknownKey && event->matches(row->selecting);
        return KeyAction{row->command, selects, row->shortcuts == Shortcuts::Before};
    }
    if (!isTyped(event))
        return std::nullopt;
    // Typing without Alt or Ctrl goes before the shortcuts: letters with Alt
    // stay access keys.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    return KeyAction{Type, false, plain};
}

} // namespace charcount::memoarea
