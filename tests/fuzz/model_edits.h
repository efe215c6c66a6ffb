#pragma once

#include "fuzz_input.h"
#include "memo_model.h"

#include "memo/document.h"
#include "memo/text_snapshot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Edits, loads, undos and redos made on a document and on its plain model
// alike, the document's refusals checked against its text and capacity;
// snapshots held while the document goes on changing.

#ifndef NDEBUG
#error "memo_fuzz tries changes from inside watchers, which debug builds stop at an assertion: build it with NDEBUG"
#endif

using charcount::memo::CapacityExceeded;
using charcount::memo::Document;
using charcount::memo::EditKind;
using charcount::memo::TextSnapshot;

// The snapshot's text, span by span.
inline std::string textOf(const TextSnapshot& snapshot)
{
    std::string text;
    snapshot.forEachSpan([&](std::string_view span) { text += span; });
    check(text.size() == snapshot.size() && snapshot.empty() == text.empty(), "a snapshot's size differs");
    return text;
}

// Replaces `removed` characters at `position` by `inserted`, or by the
// snapshot's text when there is one (then `inserted` is its text); refused,
// changing nothing, exactly when the range is not in the text or the text
// would pass the capacity.
inline void edit(Document& document, Model& model, std::size_t position, std::size_t removed,
                 const std::string& inserted, EditKind kind, const TextSnapshot* snapshot = nullptr)
{
    const bool outside = position > model.text.size() || removed > model.text.size() - position;
    const bool over = !outside && inserted.size() > document.capacity() - (model.text.size() - removed);
    try {
        if (snapshot != nullptr)
            document.replaceWith(position, removed, *snapshot, kind);
        else
            document.replace(position, removed, inserted, kind);
    } catch (const std::out_of_range&) {
        check(outside, "an edit inside the text was refused");
        return;
    } catch (const CapacityExceeded&) {
        check(over, "an edit within the capacity was refused");
        return;
    }
    check(!outside, "an edit outside the text was made");
    check(!over, "an edit past the capacity was made");
    model.replace(position, removed, inserted, kind);
}

inline void load(Document& document, Model& model, const std::string& loaded)
{
    try {
        document.load(charcount::Text(loaded));
    } catch (const CapacityExceeded&) {
        check(loaded.size() > document.capacity(), "a load within the capacity was refused");
        return;
    }
    check(loaded.size() <= document.capacity(), "a load past the capacity was made");
    model.load(loaded);
}

inline void undo(Document& document, Model& model)
{
    check(document.canUndo() == !model.undo.empty(), "canUndo differs");
    if (!model.undo.empty())
        check(document.undo() == model.stepBack(model.undo, model.redo, true), "the caret after undo differs");
}

inline void redo(Document& document, Model& model)
{
    check(document.canRedo() == !model.redo.empty(), "canRedo differs");
    if (!model.redo.empty())
        check(document.redo() == model.stepBack(model.redo, model.undo, false), "the caret after redo differs");
}

// Every step undone, then redone, each text and caret checked: the history
// holds exactly the model's steps, however many the budget dropped.
inline void walkHistory(Document& document, Model& model)
{
    std::size_t undone = 0;
    for (; !model.undo.empty(); ++undone) {
        undo(document, model);
        check(document.equals(model.text), "the text after undo differs");
    }
    check(!document.canUndo(), "the history holds steps the budget should have dropped");
    for (; undone > 0; --undone) {
        redo(document, model);
        check(document.equals(model.text), "the text after redo differs");
    }
}

// A few snapshots kept with the text they had when taken, which they must
// keep whatever happens to their documents afterwards.
class HeldSnapshots {
public:
    void take(const Document& document, const std::string& text, std::size_t from, std::size_t length)
    {
        held_[next_] = {document.snapshot(from, length), text.substr(from, length)};
        next_ = (next_ + 1) % held_.size();
    }
    const std::pair<TextSnapshot, std::string>& pick(std::size_t choice) const { return held_[choice % held_.size()]; }
    void check() const
    {
        for (const auto& [snapshot, text] : held_)
            ::check(textOf(snapshot) == text, "a held snapshot's text changed");
    }

private:
    std::array<std::pair<TextSnapshot, std::string>, 4> held_;
    std::size_t next_ = 0;
};

// One of the changes a watcher must not make.
inline void tryChange(Document& document, std::uint8_t which, const TextSnapshot& snapshot)
{
    const std::size_t size = document.size();
    switch (which % 9) {
    case 0:
        document.replace(0, 0, "x");
        break;
    case 1: // ignored before its range is looked at
        document.replace(size + 1, 1, "x");
        break;
    case 2:
        document.replaceWith(0, size, snapshot, EditKind::Typing);
        break;
    case 3:
        document.load(charcount::Text("loaded"));
        break;
    case 4:
        (void)document.undo();
        break;
    case 5:
        (void)document.redo();
        break;
    case 6:
        document.beginStep();
        break;
    case 7:
        document.endStep();
        break;
    default:
        document.clearHistory();
        break;
    }
}

// One of the changes a watcher must not make, tried on `document` while it
// tells of a change: each is ignored, the history included, before anything
// is looked at.
inline void tryChangeFromWatcher(Document& document, std::uint8_t which, const TextSnapshot& snapshot)
{
    const std::size_t size = document.size();
    const bool canUndo = document.canUndo();
    const bool canRedo = document.canRedo();
    try {
        tryChange(document, which, snapshot);
    } catch (const std::exception&) {
        check(false, "a change from inside a watcher was looked at");
    }
    check(document.size() == size && document.canUndo() == canUndo && document.canRedo() == canRedo,
          "a change from inside a watcher was made");
}
