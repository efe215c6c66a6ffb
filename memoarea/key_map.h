#pragma once

#include <optional>

class QKeyEvent;

// The text area's keys: for each key the command it gives and whether the
// area takes it before the window's shortcuts. The key press and the
// shortcut override both look a key up here, so that they agree on every
// key of a command, not only on the platform's standard one.
namespace charcount::memoarea {

enum class KeyCommand {
    // Moves of the caret, which select with Shift; first, as isMove() takes them.
    PreviousChar,
    NextChar,
    PreviousWord,
    NextWord,
    PreviousLine,
    NextLine,
    LineStart,
    LineEnd,
    Start,
    End,
    PreviousPage,
    NextPage,
    // Edits.
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    SelectAll,
    DeleteWordBefore,
    DeleteWordAfter,
    DeleteAfter,
    DeleteBefore,
    LineBreak,
    // The key's text goes in.
    Type,
    // The context menu at the caret.
    Menu,
};

constexpr bool isMove(KeyCommand command)
{
    return command <= KeyCommand::NextPage;
}

struct KeyAction {
    KeyCommand command;
    // A move that extends the selection.
    bool selects = false;
    // Taken before the window's shortcuts on the same key.
    bool beforeShortcuts = false;
};

// What the area does with the key; nothing for a key it leaves to the
// widgets around it. A one-line area leaves them Enter and the keys that
// move between lines (Up, Down, PgUp, PgDn) as well.
std::optional<KeyAction> keyAction(const QKeyEvent* event, bool oneLine);

} // namespace charcount::memoarea
