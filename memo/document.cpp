/*
 * Holds the text as pieces pointing into shared buffers, so that an edit swaps pieces and leaves
 * the characters already stored where they are. An edit is checked first, its text is put into a
 * buffer, and the piece table then gives back the pieces it took out, which go into the undo
 * history. Undo and redo run the recorded swaps through the same two steps, apply() and notify(),
 * so listeners hear of them as of edits. A buffer stays in the map while the text or the history
 * points into it.
 */
#include "document.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_set>

namespace charcount::memo {

namespace {

// Typed and pasted text goes into buffers of this size; a paste larger than
// one gets a buffer of its own.
constexpr Offset kAppendBuffer = StoredBuffer::kBlock;

bool isSpace(char c)
{
    // VT and FF do not count as spaces here, though classOf() puts them among the spaces; CR and
    // LF do count.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
}

// Marks a change under way while its listeners are told.
class Changing {
public:
    // The flag is set and cleared, not counted, so two of these must not overlap: apply() ends its
    // own before notify() starts another. The destructor clears it even when a listener throws.
    explicit Changing(bool& flag) : flag_(flag) { flag_ = true; }
    ~Changing() { flag_ = false; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

private:
    bool& flag_;
};

} // namespace

Document::Document(Offset capacity)
    : capacity_(capacity)
{
}

Document::~Document() = default;

bool Document::mayChange() const
{
    assert(!changing_ && "the document changed from inside one of its listeners");
    return !changing_;
}

Offset Document::size() const
{
    return pieces_.size();
}

char Document::at(Offset offset) const
{
    return pieces_.spanAt(offset).front();
}

void Document::copy(Offset offset, Offset length, char* out) const
{
    while (length > 0) {
        // substr cuts the span to what is still wanted. With a length of 0 the loop never runs, so
        // spanAt() is not asked for an offset at the text's end.
        const std::string_view span = pieces_.spanAt(offset).substr(0, length);
        std::memcpy(out, span.data(), span.size());
        out += span.size();
        offset += span.size();
        length -= span.size();
    }
}

Text Document::slice(Offset offset, Offset length) const
{
    Text text;
    text.reserve(length);
    while (length > 0) {
        const std::string_view span = pieces_.spanAt(offset).substr(0, length);
        text.append(span);
        offset += span.size();
        length -= span.size();
    }
    return text;
}

Text Document::text() const
{
    return slice(0, size());
}

TextSnapshot Document::snapshot(Offset offset, Offset length) const
{
    TextSnapshot taken;
    taken.pieces_ = pieces_.pieces(offset, length);
    taken.size_ = length;
    for (const Piece& piece : taken.pieces_) {
        // Several pieces often share one buffer; the snapshot holds each buffer once, and its
        // share keeps the characters alive after the document drops its own.
        if (std::none_of(taken.buffers_.begin(), taken.buffers_.end(),
                         [&](const auto& buffer) { return buffer.get() == piece.buffer; }))
            taken.buffers_.push_back(buffers_.at(piece.buffer));
    }
    return taken;
}

bool Document::equals(std::string_view other) const
{
    if (other.size() != size())
        return false;
    bool same = true;
    Offset at = 0;
    pieces_.forEachSpan([&](std::string_view span) {
        // With equal sizes, `at` never passes the end of `other`. After a mismatch the walk goes
        // on but compares nothing more.
        same = same && other.substr(at, span.size()) == span;
        at += span.size();
    });
    return same;
}

std::size_t Document::lineCount() const
{
    return pieces_.lineBreaks() + 1;
}

Offset Document::lineStart(std::size_t line) const
{
    return line == 0 ? 0 : pieces_.nthLineBreak(line - 1) + 1;
}

std::size_t Document::lineOf(Offset offset) const
{
    return pieces_.lineBreaksBefore(offset);
}

StoredBuffer& Document::keep(std::shared_ptr<StoredBuffer> buffer)
{
    StoredBuffer& kept = *buffer;
    // A buffer already in the map is left as it is, so a snapshot of this same document can be put
    // back.
    buffers_.emplace(&kept, std::move(buffer));
    return kept;
}

std::vector<Piece> Document::store(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > kAppendBuffer) {
        const StoredBuffer& stored = keep(std::make_shared<StoredBuffer>(Text(text)));
        return {Piece{&stored, 0, text.size()}};
    }
    // A text is never split over two buffers: when the rest of the current one is too small, a new
    // one is started and the old one stays for the pieces in it.
    if (appending_ == nullptr || appending_->room() < text.size())
        appending_ = &keep(std::make_shared<StoredBuffer>(StoredBuffer::forAppending(kAppendBuffer)));
    const Offset start = appending_->size();
    appending_->append(text);
    return {Piece{appending_, start, text.size()}};
}

std::vector<Piece> Document::apply(const Change& change, const std::vector<Piece>& inserted)
{
    const Changing changing(changing_);
    if (aboutToChange_)
        aboutToChange_(change);
    return pieces_.replace(change.position, change.removed, inserted);
}

void Document::notify(const Change& change)
{
    const Changing changing(changing_);
    if (listener_)
        listener_(change);
}

void Document::checkEdit(Offset position, Offset removed, Offset insertedSize) const
{
    // Written as a subtraction so that a huge `removed` cannot overflow a sum; the first test
    // keeps size() - position from wrapping. With 10 characters, position 8 and removed 3, 3 > 2
    // throws.
    if (position > size() || removed > size() - position)
        throw std::out_of_range("The edited range is outside the text");
    if (insertedSize > capacity_ - (size() - removed))
        throw CapacityExceeded();
}

void Document::replace(Offset position, Offset removed, std::string_view inserted, EditKind kind)
{
    if (!mayChange())
        return;
    checkEdit(position, removed, inserted.size());
    if (removed == 0 && inserted.empty())
        return;
    // Typing "b" right after "a " gives true; at the text's start there is no character before,
    // and the answer is false.
    const bool startsWord = !inserted.empty() && !isSpace(inserted.front()) && position > 0
        && isSpace(at(position - 1));
    splice(position, removed, store(inserted), inserted.size(), startsWord, kind);
}

void Document::replaceWith(Offset position, Offset removed, const TextSnapshot& inserted, EditKind kind)
{
    if (!mayChange())
        return;
    checkEdit(position, removed, inserted.size());
    if (removed == 0 && inserted.empty())
        return;
    // Pieces hold plain pointers, so the document must own a share of their buffers before it
    // takes them. The cast only fits the map's type: store() writes to no buffer but appending_.
    for (const auto& buffer : inserted.buffers_)
        keep(std::const_pointer_cast<StoredBuffer>(buffer));
    const bool startsWord = !inserted.empty() && !isSpace(inserted.pieces_.front().view().front()) && position > 0
        && isSpace(at(position - 1));
    splice(position, removed, inserted.pieces_, inserted.size(), startsWord, kind);
}

void Document::splice(Offset position, Offset removed, std::vector<Piece> put, Offset insertedSize, bool startsWord,
                      EditKind kind)
{
    const Change change{position, removed, insertedSize};
    std::vector<Piece> taken = apply(change, put);
    Splice splice{position, std::move(taken), removed, std::move(put), insertedSize};
    splice.forward = kind == EditKind::ForwardDelete;
    // Recorded before the trim, which would otherwise free buffers that only the taken pieces use,
    // and before notify(), so that the listener finds the history up to date.
    history_.add(std::move(splice), kind == EditKind::Typing, startsWord);
    trimHistory();
    notify(change);
}

void Document::beginStep()
{
    if (mayChange())
        history_.beginStep();
}

void Document::endStep()
{
    if (mayChange())
        history_.endStep();
}

void Document::load(Text text)
{
    if (!mayChange())
        return;
    const Offset oldSize = size();
    const Offset newSize = text.size();
    if (newSize > capacity_)
        throw CapacityExceeded();
    if (oldSize == 0 && newSize == 0)
        return;
    std::vector<Piece> put;
    // The size was read before this move empties `text`. An empty text gets no piece at all.
    if (newSize > 0)
        put.push_back(Piece{&keep(std::make_shared<StoredBuffer>(std::move(text))), 0, newSize});
    std::vector<Piece> taken = apply(Change{0, oldSize, newSize}, put);
    if (oldSize <= kUndoBudget) {
        history_.add(Splice{0, std::move(taken), oldSize, std::move(put), newSize}, false, false);
        trimHistory();
    } else {
        // Keeping a large earlier text for undo would let repeated loads
        // hold several large texts at once.
        taken.clear();
        // The history goes first, since the buffers its steps point into would still count as
        // used.
        history_.clear();
        dropUnusedBuffers();
    }
    notify(Change{0, oldSize, newSize});
}

Offset Document::undo()
{
    if (!mayChange())
        return 0;
    Offset caret = 0;
    const std::vector<Splice>& step = history_.takeUndo();
    // Last change first, because each position counts in the text as the changes before it left
    // it.
    for (auto change = step.rbegin(); change != step.rend(); ++change) {
        const Change back{change->position, change->insertedLength, change->removedLength};
        // The pieces given back are not needed: the step already holds both sides of the change.
        apply(back, change->removed);
        notify(back);
        // Where 3 characters replaced 2 at 5, undo leaves the caret at 7; after a ForwardDelete at
        // 5 it stays at 5.
        caret = change->position + (change->forward ? 0 : change->removedLength);
    }
    return caret;
}

Offset Document::redo()
{
    if (!mayChange())
        return 0;
    Offset caret = 0;
    const std::vector<Splice>& step = history_.takeRedo();
    for (const Splice& change : step) {
        const Change again{change.position, change.removedLength, change.insertedLength};
        apply(again, change.inserted);
        notify(again);
        caret = change.position + change.insertedLength;
    }
    return caret;
}

void Document::clearHistory()
{
    if (!mayChange())
        return;
    history_.clear();
    dropUnusedBuffers();
}

void Document::trimHistory()
{
    if (history_.trim(kUndoBudget))
        dropUnusedBuffers();
}

// Must not run between store() and the edit that uses its pieces, which nothing points to until
// then.
void Document::dropUnusedBuffers()
{
    std::unordered_set<const StoredBuffer*> used;
    pieces_.forEachPiece([&](const Piece& piece) { used.insert(piece.buffer); });
    history_.forEachPiece([&](const Piece& piece) { used.insert(piece.buffer); });
    std::erase_if(buffers_, [&](const auto& buffer) { return !used.contains(buffer.first); });
    // store() would otherwise go on appending to a buffer the document no longer holds.
    if (!used.contains(appending_))
        appending_ = nullptr;
}

void Document::setChangeListener(std::function<void(const Change&)> listener)
{
    // There is one listener of each kind: a later call replaces it, and an empty function turns
    // the calls off.
    listener_ = std::move(listener);
}

void Document::setAboutToChangeListener(std::function<void(const Change&)> listener)
{
    aboutToChange_ = std::move(listener);
}

} // namespace charcount::memo
