#include "piece_table.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace charcount::memo {

namespace {

bool continues(const Piece& before, const Piece& after)
{
    return before.buffer == after.buffer && before.start + before.length == after.start;
}

} // namespace

std::size_t PieceTable::pieceAt(Offset offset) const
{
    // The first end greater than `offset` marks its piece: with ends_ {5, 8}, offset 4 gives 0 and
    // offset 5 gives 1.
    return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), offset) - ends_.begin());
}

std::string_view PieceTable::spanAt(Offset offset) const
{
    const std::size_t index = pieceAt(offset);
    return pieces_[index].view().substr(offset - pieceStart(index));
}

std::string_view PieceTable::spanBefore(Offset offset) const
{
    // Looking up the character before makes a boundary belong to the earlier piece: with ends_ {5,
    // 8}, offset 5 gives all five characters of piece 0, not an empty span.
    const std::size_t index = pieceAt(offset - 1);
    return pieces_[index].view().substr(0, offset - pieceStart(index));
}

std::vector<Piece> PieceTable::pieces(Offset position, Offset length) const
{
    std::vector<Piece> result;
    // With nothing to take, the loop is not entered and pieceAt is not asked about a position that
    // may be the text's end.
    for (std::size_t index = length ? pieceAt(position) : pieces_.size(); length > 0; ++index) {
        Piece piece = pieces_[index];
        const Offset skip = position > pieceStart(index) ? position - pieceStart(index) : 0;
        const Offset whole = piece.length;
        piece.start += skip;
        piece.length = std::min(piece.length - skip, length);
        // A count made for the whole piece does not hold for a part of it; an uncut piece keeps
        // its count.
        if (piece.length != whole)
            piece.lineBreaks = Piece::kUncounted;
        length -= piece.length;
        result.push_back(piece);
    }
    return result;
}

std::vector<Piece> PieceTable::replace(Offset position, Offset removed, const std::vector<Piece>& inserted)
{
    std::vector<Piece> taken = pieces(position, removed);

    // The pieces from the one holding `position` to the one holding the last
    // removed character give way to: the part before, `inserted`, the part
    // after.
    const std::size_t first = position < size_ ? pieceAt(position) : pieces_.size();
    const std::size_t end = position + removed < size_ ? pieceAt(position + removed) : pieces_.size();
    // The neighbours on both sides are taken in too, so that they join the
    // new pieces where the text continues in the same buffer: typing grows
    // one piece instead of adding one per keystroke.
    const std::size_t from = first > 0 ? first - 1 : first;
    // One past the pieces replaced: `end`, whose rest follows the removal,
    // and the neighbour after it, taken in as `from` is before.
    const std::size_t last = std::min(end + 2, pieces_.size());
    std::vector<Piece> middle;
    if (from < first)
        middle.push_back(pieces_[from]);
    if (first < pieces_.size() && pieceStart(first) < position) {
        Piece before = pieces_[first];
        before.length = position - pieceStart(first);
        before.lineBreaks = Piece::kUncounted;
        middle.push_back(before);
    }
    middle.insert(middle.end(), inserted.begin(), inserted.end());
    if (end < pieces_.size()) {
        Piece after = pieces_[end];
        const Offset skip = position + removed - pieceStart(end);
        after.start += skip;
        after.length -= skip;
        if (skip > 0)
            after.lineBreaks = Piece::kUncounted;
        middle.push_back(after);
        if (end + 1 < pieces_.size())
            middle.push_back(pieces_[end + 1]);
    }
    std::vector<Piece> joined;
    for (const Piece& piece : middle) {
        if (piece.length == 0)
            continue;
        if (!joined.empty() && continues(joined.back(), piece)) {
            joined.back().length += piece.length;
            joined.back().lineBreaks = Piece::kUncounted;
        } else
            joined.push_back(piece);
    }

    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(from),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(from), joined.begin(), joined.end());

    ends_.resize(pieces_.size());
    for (std::size_t k = from; k < pieces_.size(); ++k)
        ends_[k] = pieceStart(k) + pieces_[k].length;
    size_ = ends_.empty() ? 0 : ends_.back();
    breaksKnown_ = std::min(breaksKnown_, from);
    return taken;
}

std::size_t PieceTable::breaksThrough(std::size_t index) const
{
    breaksThrough_.resize(pieces_.size());
    for (; breaksKnown_ <= index; ++breaksKnown_) {
        const Piece& piece = pieces_[breaksKnown_];
        const std::size_t before = breaksKnown_ == 0 ? 0 : breaksThrough_[breaksKnown_ - 1];
        // Pieces that an edit left whole bring their own counts along, so only new or changed ones
        // are counted in their buffer again; for the others the total is a mere addition.
        if (piece.lineBreaks == Piece::kUncounted)
            piece.lineBreaks = piece.buffer->lineBreaks(piece.start, piece.start + piece.length);
        breaksThrough_[breaksKnown_] = before + piece.lineBreaks;
    }
    return breaksThrough_[index];
}

std::size_t PieceTable::lineBreaks() const
{
    return pieces_.empty() ? 0 : breaksThrough(pieces_.size() - 1);
}

std::size_t PieceTable::lineBreaksBefore(Offset offset) const
{
    if (offset == 0)
        return 0;
    if (offset >= size_)
        return lineBreaks();
    const std::size_t index = pieceAt(offset);
    const Piece& piece = pieces_[index];
    const std::size_t before = index == 0 ? 0 : breaksThrough(index - 1);
    return before + piece.buffer->lineBreaks(piece.start, piece.start + (offset - pieceStart(index)));
}

Offset PieceTable::nthLineBreak(std::size_t n) const
{
    // The first piece whose breaks through it exceed n, counting pieces in
    // order only as far as needed.
    assert(!pieces_.empty() && "an empty text has no line breaks");
    std::size_t index = 0;
    if (breaksKnown_ > 0 && breaksThrough_[breaksKnown_ - 1] > n)
        index = static_cast<std::size_t>(
            std::upper_bound(breaksThrough_.begin(), breaksThrough_.begin() + static_cast<std::ptrdiff_t>(breaksKnown_),
                             n)
            - breaksThrough_.begin());
    else
        for (index = breaksKnown_ ? breaksKnown_ - 1 : 0; breaksThrough(index) <= n; ++index)
            assert(index + 1 < pieces_.size() && "fewer line breaks in the text than asked for");
    const Piece& piece = pieces_[index];
    const std::size_t before = index == 0 ? 0 : breaksThrough(index - 1);
    return pieceStart(index) + piece.buffer->nthLineBreak(piece.start, piece.start + piece.length, n - before)
           - piece.start;
}

} // namespace charcount::memo
