#pragma once

#include "offset.h"
#include "stored_buffer.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The text as a sequence of pieces of stored buffers. An edit splices the
// sequence and copies no stored text, so the text a load brought in never
// moves, and what an edit takes away stays readable for undo.
namespace charcount::memo {

struct Piece {
    static constexpr std::size_t kUncounted = static_cast<std::size_t>(-1);

    const StoredBuffer* buffer = nullptr;
    Offset start = 0;
    Offset length = 0;
    // Its line breaks, once counted; a piece that changes is counted again.
    mutable std::size_t lineBreaks = kUncounted;

    const char* data() const { return buffer->data() + start; }
    std::string_view view() const { return {data(), length}; }
};

class PieceTable {
public:
    Offset size() const { return size_; }

    template <class Visit>
    void forEachSpan(Visit&& visit) const
    {
        for (const Piece& piece : pieces_)
            visit(piece.view());
    }

    template <class Visit>
    void forEachPiece(Visit&& visit) const
    {
        for (const Piece& piece : pieces_)
            visit(piece);
    }

    // The stored span holding `offset`, from `offset` to the span's end.
    // REQUIRES: offset < size().
    std::string_view spanAt(Offset offset) const;
    // The stored span holding the character before `offset`, from the
    // span's start up to `offset`. REQUIRES: 0 < offset <= size().
    std::string_view spanBefore(Offset offset) const;

    // The pieces that make [position, position + length).
    std::vector<Piece> pieces(Offset position, Offset length) const;

    // Replaces [position, position + removed) by `inserted` and returns the
    // pieces that were there. REQUIRES: position + removed <= size().
    std::vector<Piece> replace(Offset position, Offset removed, const std::vector<Piece>& inserted);

    // LF characters: the whole text's, those before `offset`, and where the
    // one with `n` others before it is. REQUIRES: n < lineBreaks().
    std::size_t lineBreaks() const;
    std::size_t lineBreaksBefore(Offset offset) const;
    Offset nthLineBreak(std::size_t n) const;

private:
    // The index of the piece holding `offset`. REQUIRES: offset < size().
    std::size_t pieceAt(Offset offset) const;
    Offset pieceStart(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    // Line breaks in pieces [0, index], counting pieces as far as needed.
    std::size_t breaksThrough(std::size_t index) const;

    std::vector<Piece> pieces_;
    std::vector<Offset> ends_; // ends_[k]: the offset after piece k
    Offset size_ = 0;
    // breaksThrough_[k] for the first breaksKnown_ pieces; an edit forgets
    // the entries from the pieces it touched on.
    mutable std::vector<std::size_t> breaksThrough_;
    mutable std::size_t breaksKnown_ = 0;
};

} // namespace charcount::memo
