#pragma once

#include "core/count.h"
#include "core/load_error.h"
#include "core/text.h"
#include "offset.h"
#include "piece_table.h"
#include "spare_storage.h"
#include "text_snapshot.h"
#include "undo_history.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The text area's text, held as Windows-1251 bytes with every line break
// CR LF, with its line index and its undo history. No window code: the text
// area draws and edits through this class.
//
// Not thread-safe, even const: the const queries here and in the rest of
// memo/ fill caches (the line breaks counted, the visual lines found), so
// that nothing is counted or wrapped before it is asked for.
//
// Watchers are told of changes while one is being made: they may read the
// document but not change it (an edit, load, undo, redo or step from inside
// a watcher fails an assertion in debug builds and is ignored otherwise),
// since the change under way still refers to its state.
namespace charcount::memo {

// An edit or load refused because the text would grow past the capacity,
// the text left as it was: the same refusal as a file's text over it.
using charcount::CapacityExceeded;

// One change of the text: `removed` characters at `position` gave way to
// `inserted` ones.
struct Change {
    Offset position = 0;
    Offset removed = 0;
    Offset inserted = 0;
};

// Where an offset kept across `change` goes: it moves with the text after the
// change, and one inside what was removed goes to the change's position.
inline Offset moved(Offset offset, const Change& change)
{
    if (offset <= change.position)
        return offset;
    if (offset >= change.position + change.removed)
        return offset - change.removed + change.inserted;
    return change.position;
}

// How an edit joins the undo history. Typing joins the step before it while
// it goes on at the same place, and a new step starts at each new word, as
// typing in a Qt text field does: a typed insertion right after what the
// step typed joins it unless it starts with a character other than a space
// typed after one (a space as the word classes have it, or a line break);
// Backspaces in a row, and Deletes in a row, join theirs. Any other edit is
// a step of its own.
// A ForwardDelete removes what follows the caret (the Delete key): a step of
// its own that, undone, leaves the caret where it was, before what came back.
enum class EditKind { Typing, ForwardDelete, Other };

// What keeps something in step with a document's text (its wrap, a caret,
// offsets kept elsewhere): told of every change, whatever made it (edit,
// load, undo, redo), in the order the changes are made.
class DocumentWatcher {
public:
    // Before the change, while the text it removes can still be read.
    virtual void aboutToChange(const Change& /*change*/) {}
    // After it, with the same Change.
    virtual void changed(const Change& /*change*/) {}

protected:
    ~DocumentWatcher() = default;
};

class Document {
public:
    // The longest text a count can count.
    static constexpr Offset kCapacity = static_cast<Offset>(std::numeric_limits<Count>::max());

    // A document that never holds more than `capacity` characters.
    explicit Document(Offset capacity = kCapacity);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The text's length in characters.
    Offset size() const;
    Offset capacity() const { return capacity_; }
    bool empty() const { return size() == 0; }

    // The character at `offset`. REQUIRES: offset < size().
    char at(Offset offset) const;

    // Copies `length` characters from `offset` on into `out`.
    // REQUIRES: offset + length <= size(), `out` has room for `length`.
    void copy(Offset offset, Offset length, char* out) const;
    Text slice(Offset offset, Offset length) const;

    // The whole text, copied.
    Text text() const;

    // The `length` characters from `offset` on, as they are now, without a
    // copy. REQUIRES: offset + length <= size().
    TextSnapshot snapshot(Offset offset, Offset length) const;
    // What a snapshot may leave unused of a stored buffer it keeps sharing
    // once the document dropped the buffer: a memory page, below which
    // copying its bytes out would cost more than it frees. Past it they are
    // copied out, so that a snapshot holds little more than its own text.
    static constexpr Offset kSnapshotSlack = 4096;

    // Calls `visit(std::string_view)` for the stored spans of the text in
    // order; together they are the whole text. Nothing is copied.
    template <class Visit>
    void forEachSpan(Visit&& visit) const
    {
        pieces_.forEachSpan(visit);
    }

    // The stored span holding `offset`, from `offset` to the span's end:
    // what can be read in place from there. REQUIRES: offset < size().
    std::string_view spanAt(Offset offset) const { return pieces_.spanAt(offset); }
    // The stored span holding the character before `offset`, from the span's
    // start up to `offset`. REQUIRES: 0 < offset <= size().
    std::string_view spanBefore(Offset offset) const { return pieces_.spanBefore(offset); }

    // Whether the text equals `other` (same length, same bytes).
    bool equals(std::string_view other) const;

    // How many characters of the text equal `needle`, as countCharacter
    // counts them, read in place from the stored pieces: nothing is copied.
    // Throws std::length_error, as checkCountable does, for a text longer
    // than the largest Count.
    Count count(std::string_view needle) const;

    // Hard lines: a text of n line breaks has n + 1 lines; a line break is
    // the LF, with the CR before it (the text area writes only CR LF pairs).
    // Line `line` starts at lineStart(line); lineOf(offset) is the line
    // holding `offset` (an offset between CR and LF belongs to the line it
    // ends). They count line breaks only as far as they are asked to, once.
    // REQUIRES: line < lineCount(), offset <= size().
    std::size_t lineCount() const;
    Offset lineStart(std::size_t line) const;
    std::size_t lineOf(Offset offset) const;
    // Where hard line `line` ends, before its line break (the text's end for
    // the last line). REQUIRES: line < lineCount().
    Offset lineEnd(std::size_t line) const;

    // Positions, the places the caret steps through: a line break (CR LF) is
    // one step of two characters, and no position stands between its CR and
    // its LF. Each takes any offset and gives a position in the text.
    // The first position after `offset`: after the character there, or the
    // whole line break; the end when there is none.
    Offset nextPosition(Offset offset) const;
    // The last position before `offset`: before the character ending there,
    // or the whole line break; 0 when there is none.
    Offset previousPosition(Offset offset) const;
    // The position at `offset` or the nearest before it: the end for an
    // offset past it, the line break's start for one between CR and LF.
    Offset positionAtOrBefore(Offset offset) const;
    // Where a change at `position` starts to matter to the line breaks: at
    // the CR just before it, which is half of a line break exactly when an
    // LF follows it, so that the change may make or unmake one; else at
    // `position` itself. REQUIRES: position <= size().
    Offset lineBreakChangeStart(Offset position) const;
    // Whether a line break starts at `offset`, and whether one ends there
    // (a hard line starts there); false for an offset past the end.
    bool lineBreakAt(Offset offset) const;
    bool lineBreakBefore(Offset offset) const;

    // Replaces `removed` characters at `position` by `inserted`. Throws
    // CapacityExceeded, changing nothing, when the text would pass the
    // capacity, and std::out_of_range when the range is not in the text.
    void replace(Offset position, Offset removed, std::string_view inserted, EditKind kind = EditKind::Other);
    // The same with a snapshot's text, taken as it is, without a copy, from
    // this document or another one.
    void replaceWith(Offset position, Offset removed, const TextSnapshot& inserted, EditKind kind = EditKind::Other);

    // Everything between beginStep() and endStep() undoes as one step
    // (a drag that moves text, an entry and the fix of its characters).
    // Steps nest; the outermost one counts.
    void beginStep();
    void endStep();

    // The undo history keeps at most this many characters that the text no
    // longer holds (or, for what can be redone, does not hold yet): past it
    // the oldest steps are dropped. The latest step is kept whatever it
    // holds, so that the last edit can always be undone, except a load:
    // keeping a replaced text over the budget would hold two large texts.
    static constexpr Offset kUndoBudget = 64 * 1024 * 1024;

    // Replaces the whole text with `text`, taking its storage without a copy:
    // one undo step while the text it replaces is at most kUndoBudget
    // characters; a larger earlier text is dropped with the whole history.
    // Undoing it returns `caret`, where the caret stood in the text replaced,
    // or, as any other step, the end of what came back when it is kNoOffset.
    // Throws CapacityExceeded, changing nothing, for a text over the capacity.
    void load(Text text, Offset caret = kNoOffset);

    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Each returns where the caret goes: the end of what the step's last
    // change brought back (for an undone load, the caret it was given), or
    // the position of what it took away.
    // REQUIRES: canUndo(), canRedo().
    Offset undo();
    Offset redo();
    void clearHistory();

    // Each watcher is told of each change in the order the watchers were
    // added, before the change and again after it, until it is removed. One
    // added while a change is being told is told from the next change on;
    // none is removed then. REQUIRES: `watcher` is not watching yet, for
    // addWatcher(), and is, for removeWatcher().
    void addWatcher(DocumentWatcher& watcher);
    void removeWatcher(DocumentWatcher& watcher);

private:
    // Stored pieces holding `text`: appended to the buffer for typing and
    // small pastes, or a buffer of its own for a large one.
    std::vector<Piece> store(std::string_view text);
    // The edit of replace(), once `put` holds the inserted text.
    void splice(Offset position, Offset removed, std::vector<Piece> put, Offset insertedSize, bool startsWord,
                EditKind kind);
    // Checks an edit before it is made: throws as replace() says.
    void checkEdit(Offset position, Offset removed, Offset insertedSize) const;
    StoredBuffer& keep(std::shared_ptr<StoredBuffer> buffer);
    // Makes the change in the pieces, telling the watchers before; returns
    // the pieces taken away.
    std::vector<Piece> apply(const Change& change, const std::vector<Piece>& inserted);
    void notify(const Change& change);
    // Adds a step just made, then drops the oldest steps past the undo
    // budget and the buffers no step needs any longer.
    void addToHistory(Splice splice, bool typed, bool startsWord);
    // Frees the buffers that neither the text nor the history points into,
    // but for the storage of a large one, kept as the spare; the snapshots
    // taken copy out what they use of those first (release()).
    void dropUnusedBuffers();
    // Makes `held` let go of each buffer outside `used` of which it leaves
    // more than kSnapshotSlack bytes unused, its bytes there copied out.
    static void release(TextSnapshot::Held& held, const std::unordered_set<const StoredBuffer*>& used);

    // Whether a change may start now: not from inside a watcher.
    bool mayChange() const;

    Offset capacity_;
    // Every buffer the text or the history points into; snapshots may share
    // them.
    std::unordered_map<const StoredBuffer*, std::shared_ptr<StoredBuffer>> buffers_;
    StoredBuffer* appending_ = nullptr;
    // The storage of a large buffer dropped, for the next large paste.
    SpareStorage spare_;
    // The snapshots taken that are still alive somewhere, so that they can
    // let go of the buffers the document drops.
    mutable std::vector<std::weak_ptr<TextSnapshot::Held>> snapshots_;
    PieceTable pieces_;
    UndoHistory history_;
    std::vector<DocumentWatcher*> watchers_;
    // How many of the watchers the change being made tells: those that were
    // watching as it began.
    std::size_t told_ = 0;
    // A change is being made: the watchers are being told.
    bool changing_ = false;
};

} // namespace charcount::memo
