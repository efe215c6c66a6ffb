#pragma once

#include "offset.h"
#include "piece_table.h"

#include <vector>

// The steps that undo and redo go through. A step keeps the pieces it took
// away and the ones it put in, so that undoing it copies no text.
namespace charcount::memo {

// One splice of the text: at `position`, `removed` gave way to `inserted`.
struct Splice {
    Offset position = 0;
    std::vector<Piece> removed;
    Offset removedLength = 0;
    std::vector<Piece> inserted;
    Offset insertedLength = 0;
    // A removal of what followed the caret (Delete): undone, the caret goes
    // back before what came back rather than after it.
    bool forward = false;
    // A load's: where the caret stood before it, where undoing it puts the
    // caret back; kNoOffset for any other splice.
    Offset caretBefore = kNoOffset;
};

class UndoHistory {
public:
    // Adds a splice just made. A typed one joins the step before it while
    // typing goes on there: an insertion right after the characters the
    // step put in, unless it starts a new word (`startsWord`), or a removal
    // right before or at the one the step made (Backspace, Delete).
    void add(Splice splice, bool typed, bool startsWord);

    // Between begin() and end() every splice joins one step.
    void beginStep();
    void endStep();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The step to undo or redo, moved to the other list.
    // REQUIRES: canUndo() or canRedo().
    const std::vector<Splice>& takeUndo();
    const std::vector<Splice>& takeRedo();

    void clear();

    // The characters the steps hold that the text does not: what the steps
    // to undo took away and what the steps to redo would put back.
    Offset held() const { return undoHeld_ + redoHeld_; }
    // Drops the oldest steps to undo, but never the latest, while more than
    // `budget` characters are held; returns whether any was dropped.
    bool trim(Offset budget);

    template <class Visit>
    void forEachPiece(Visit&& visit) const
    {
        for (const auto* list : {&undo_, &redo_})
            for (const Step& step : *list)
                for (const Splice& splice : step) {
                    for (const Piece& piece : splice.removed)
                        visit(piece);
                    for (const Piece& piece : splice.inserted)
                        visit(piece);
                }
    }

private:
    using Step = std::vector<Splice>;
    bool joinsTyping(const Splice& splice, bool startsWord) const;
    static Offset removedBy(const Step& step);
    static Offset insertedBy(const Step& step);

    std::vector<Step> undo_;
    std::vector<Step> redo_;
    int stepDepth_ = 0;
    bool stepStarted_ = false; // the open step has its entry in undo_
    bool typing_ = false;      // the last step is typing that may go on
    Offset undoHeld_ = 0;
    Offset redoHeld_ = 0;
};

} // namespace charcount::memo
