/*
 * Keeps edits as steps of splices on an undo and a redo stack, and joins consecutive typing into
 * one splice. add puts each new splice into the open step, the last typed splice or a step of its
 * own, and takeUndo and takeRedo move whole steps between the stacks. The held totals follow
 * along: removed text counts for undo steps, inserted text for redo steps.
 */
#include "undo_history.h"

namespace charcount::memo {

namespace {

void appendPieces(std::vector<Piece>& to, const std::vector<Piece>& pieces)
{
    for (const Piece& piece : pieces) {
        if (!to.empty() && to.back().buffer == piece.buffer && to.back().start + to.back().length == piece.start) {
            to.back().length += piece.length;
            to.back().lineBreaks = Piece::kUncounted;
        } else
            to.push_back(piece);
    }
}

} // namespace

bool UndoHistory::joinsTyping(const Splice& splice, bool startsWord) const
{
    if (!typing_ || undo_.empty() || undo_.back().empty())
        return false;
    const Splice& last = undo_.back().back();
    if (splice.removedLength == 0)
        return last.insertedLength > 0 && splice.position == last.position + last.insertedLength && !startsWord;
    // Backspace ends where the last removal began; Delete removes again at the same position.
    if (splice.insertedLength == 0 && last.insertedLength == 0)
        return splice.position + splice.removedLength == last.position || splice.position == last.position;
    return false;
}

Offset UndoHistory::removedBy(const Step& step)
{
    Offset length = 0;
    for (const Splice& splice : step)
        length += splice.removedLength;
    return length;
}

Offset UndoHistory::insertedBy(const Step& step)
{
    Offset length = 0;
    for (const Splice& splice : step)
        length += splice.insertedLength;
    return length;
}

void UndoHistory::add(Splice splice, bool typed, bool startsWord)
{
    redo_.clear();
    redoHeld_ = 0;
    // Counted before the branches, so joined splices are included and removedBy later subtracts
    // the same sum.
    undoHeld_ += splice.removedLength;
    if (stepDepth_ > 0) {
        // The entry is made by the first splice, so a step in which nothing changed leaves none
        // behind.
        if (!stepStarted_)
            undo_.emplace_back();
        stepStarted_ = true;
        typing_ = false;
        undo_.back().push_back(std::move(splice));
        return;
    }
    if (typed && joinsTyping(splice, startsWord)) {
        Splice& last = undo_.back().back();
        if (splice.removedLength == 0) {
            appendPieces(last.inserted, splice.inserted);
            last.insertedLength += splice.insertedLength;
        } else if (splice.position == last.position) { // Delete: the removal goes on to the right
            appendPieces(last.removed, splice.removed);
            last.removedLength += splice.removedLength;
        } else { // Backspace: it goes on to the left
            // The newly removed text lies before the old: Backspace over "c" at 2, then "b" at 1,
            // gives "bc" at 1.
            appendPieces(splice.removed, last.removed);
            last.removed = std::move(splice.removed);
            last.removedLength += splice.removedLength;
            last.position = splice.position;
        }
        return;
    }
    undo_.push_back(Step{std::move(splice)});
    typing_ = typed;
}

void UndoHistory::beginStep()
{
    // Only the outermost call begins a new step; nested ones add to it.
    if (stepDepth_++ == 0)
        stepStarted_ = false;
}

void UndoHistory::endStep()
{
    if (stepDepth_ > 0)
        --stepDepth_;
}

const std::vector<Splice>& UndoHistory::takeUndo()
{
    typing_ = false;
    stepStarted_ = false;
    // REQUIRES: undo_ is not empty. The reference returned points into redo_, so it holds only
    // until that stack changes, as add does by clearing it.
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    undoHeld_ -= removedBy(redo_.back());
    redoHeld_ += insertedBy(redo_.back());
    return redo_.back();
}

const std::vector<Splice>& UndoHistory::takeRedo()
{
    typing_ = false;
    stepStarted_ = false;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    redoHeld_ -= insertedBy(undo_.back());
    undoHeld_ += removedBy(undo_.back());
    return undo_.back();
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
    typing_ = false;
    stepStarted_ = false;
    undoHeld_ = 0;
    redoHeld_ = 0;
}

bool UndoHistory::trim(Offset budget)
{
    std::size_t dropped = 0;
    // The newest step stays even when it alone exceeds the budget. Dropped steps are counted first
    // and erased together, so the rest move only once.
    while (undo_.size() - dropped > 1 && held() > budget) {
        undoHeld_ -= removedBy(undo_[dropped]);
        ++dropped;
    }
    undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(dropped));
    return dropped > 0;
}

} // namespace charcount::memo
