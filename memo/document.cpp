#include "document.h"

#include "char_classes.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_set>

namespace charcount::memo {

namespace {

// Typed and pasted text goes into buffers of this size; a paste larger than
// one gets a buffer of its own.
constexpr Offset kAppendBuffer = StoredBuffer::kBlock;

// What separates words for typing's undo steps: what separates them for
// the word moves, spaces and line breaks.
bool isSpace(char c)
{
    const CharClass kind = classOf(c);
    return kind == CharClass::Space || kind == CharClass::Break;
}

// Marks a change under way while its watchers are told.
class Changing {
public:
    explicit Changing(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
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
    assert(!changing_ && "the document changed from inside one of its watchers");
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
    taken.size_ = length;
    if (length == 0)
        return taken;
    taken.held_ = std::make_shared<TextSnapshot::Held>();
    TextSnapshot::Held& held = *taken.held_;
    held.pieces = pieces_.pieces(offset, length);
    for (const Piece& piece : held.pieces) {
        if (std::none_of(held.buffers.begin(), held.buffers.end(),
                         [&](const auto& buffer) { return buffer.get() == piece.buffer; }))
            held.buffers.push_back(buffers_.at(piece.buffer));
    }
    std::erase_if(snapshots_, [](const auto& snapshot) { return snapshot.expired(); });
    snapshots_.push_back(taken.held_);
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
        const StoredBuffer& stored = keep(spare_.store(text));
        return {Piece{&stored, 0, text.size()}};
    }
    if (appending_ == nullptr || appending_->room() < text.size())
        appending_ = &keep(std::make_shared<StoredBuffer>(StoredBuffer::forAppending(kAppendBuffer)));
    const Offset start = appending_->size();
    appending_->append(text);
    return {Piece{appending_, start, text.size()}};
}

std::vector<Piece> Document::apply(const Change& change, const std::vector<Piece>& inserted)
{
    const Changing changing(changing_);
    told_ = watchers_.size();
    // By index: a watcher may be added meanwhile.
    for (std::size_t watcher = 0; watcher < told_; ++watcher)
        watchers_[watcher]->aboutToChange(change);
    return pieces_.replace(change.position, change.removed, inserted);
}

void Document::notify(const Change& change)
{
    const Changing changing(changing_);
    for (std::size_t watcher = 0; watcher < told_; ++watcher)
        watchers_[watcher]->changed(change);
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
    const bool startsWord =
        !inserted.empty() && !isSpace(inserted.front()) && position > 0 && isSpace(at(position - 1));
    splice(position, removed, store(inserted), inserted.size(), startsWord, kind);
}

void Document::replaceWith(Offset position, Offset removed, const TextSnapshot& inserted, EditKind kind)
{
    if (!mayChange())
        return;
    checkEdit(position, removed, inserted.size());
    if (removed == 0 && inserted.empty())
        return;
    if (inserted.empty()) {
        splice(position, removed, {}, 0, false, kind);
        return;
    }
    for (const auto& buffer : inserted.held_->buffers)
        keep(std::const_pointer_cast<StoredBuffer>(buffer));
    const std::vector<Piece>& pieces = inserted.held_->pieces;
    const bool startsWord = !isSpace(pieces.front().view().front()) && position > 0 && isSpace(at(position - 1));
    splice(position, removed, pieces, inserted.size(), startsWord, kind);
}

void Document::splice(Offset position, Offset removed, std::vector<Piece> put, Offset insertedSize, bool startsWord,
                      EditKind kind)
{
    const Change change{position, removed, insertedSize};
    std::vector<Piece> taken = apply(change, put);
    Splice splice{position, std::move(taken), removed, std::move(put), insertedSize};
    splice.forward = kind == EditKind::ForwardDelete;
    addToHistory(std::move(splice), kind == EditKind::Typing, startsWord);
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

void Document::load(Text text, Offset caret)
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
    if (newSize > 0)
        put.push_back(Piece{&keep(std::make_shared<StoredBuffer>(std::move(text))), 0, newSize});
    std::vector<Piece> taken = apply(Change{0, oldSize, newSize}, put);
    if (oldSize <= kUndoBudget) {
        Splice splice{0, std::move(taken), oldSize, std::move(put), newSize};
        splice.caretBefore = caret;
        addToHistory(std::move(splice), false, false);
    } else {
        // Keeping a large earlier text for undo would let repeated loads
        // hold several large texts at once.
        taken.clear();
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
    for (auto change = step.rbegin(); change != step.rend(); ++change) {
        const Change back{change->position, change->insertedLength, change->removedLength};
        apply(back, change->removed);
        notify(back);
        if (change->caretBefore != kNoOffset)
            caret = change->caretBefore;
        else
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

void Document::addToHistory(Splice splice, bool typed, bool startsWord)
{
    // A new step drops the steps that could be redone, and with them what
    // only they held: text that can no longer come back.
    const bool redoDropped = history_.canRedo();
    history_.add(std::move(splice), typed, startsWord);
    if (history_.trim(kUndoBudget) || redoDropped)
        dropUnusedBuffers();
}

void Document::dropUnusedBuffers()
{
    std::unordered_set<const StoredBuffer*> used;
    pieces_.forEachPiece([&](const Piece& piece) { used.insert(piece.buffer); });
    history_.forEachPiece([&](const Piece& piece) { used.insert(piece.buffer); });
    for (const auto& snapshot : snapshots_)
        if (const std::shared_ptr<TextSnapshot::Held> held = snapshot.lock())
            release(*held, used);
    std::erase_if(snapshots_, [](const auto& snapshot) { return snapshot.expired(); });
    for (auto buffer = buffers_.begin(); buffer != buffers_.end();) {
        if (used.contains(buffer->first)) {
            ++buffer;
            continue;
        }
        spare_.keep(std::move(buffer->second));
        buffer = buffers_.erase(buffer);
    }
    if (!used.contains(appending_))
        appending_ = nullptr;
}

void Document::release(TextSnapshot::Held& held, const std::unordered_set<const StoredBuffer*>& used)
{
    std::unordered_map<const StoredBuffer*, Offset> kept;
    for (const Piece& piece : held.pieces)
        if (!used.contains(piece.buffer))
            kept[piece.buffer] += piece.length;
    // What it keeps may pass a buffer's size: the text can hold the same
    // stored characters twice.
    std::unordered_map<const StoredBuffer*, Text> copied;
    for (const auto& [buffer, length] : kept)
        if (length + kSnapshotSlack < buffer->size())
            copied[buffer].reserve(length);
    if (copied.empty())
        return;
    for (Piece& piece : held.pieces) {
        const auto own = copied.find(piece.buffer);
        if (own == copied.end())
            continue;
        const Offset start = own->second.size();
        own->second.append(piece.view());
        piece.start = start;
    }
    std::unordered_map<const StoredBuffer*, std::shared_ptr<const StoredBuffer>> moved;
    for (auto& buffer : held.buffers) {
        const auto own = copied.find(buffer.get());
        if (own == copied.end())
            continue;
        auto stored = std::make_shared<const StoredBuffer>(std::move(own->second));
        moved.emplace(buffer.get(), stored);
        buffer = std::move(stored);
    }
    for (Piece& piece : held.pieces)
        if (const auto to = moved.find(piece.buffer); to != moved.end())
            piece.buffer = to->second.get();
}

void Document::addWatcher(DocumentWatcher& watcher)
{
    assert(std::find(watchers_.begin(), watchers_.end(), &watcher) == watchers_.end() && "watching already");
    watchers_.push_back(&watcher);
}

void Document::removeWatcher(DocumentWatcher& watcher)
{
    assert(!changing_ && "a watcher removed while a change is told");
    const auto found = std::find(watchers_.begin(), watchers_.end(), &watcher);
    assert(found != watchers_.end() && "not watching");
    if (found != watchers_.end())
        watchers_.erase(found);
}

} // namespace charcount::memo
