#pragma once

#include "offset.h"
#include "piece_table.h"

#include <memory>
#include <string_view>
#include <vector>

namespace charcount::memo {

// A stretch of a document's text that stays as it was, whatever happens to
// the document afterwards: the pieces it was made of, and the buffers they
// lie in, shared with the document rather than copied. Taking one or
// inserting it copies no text. Once the document no longer needs a buffer,
// a snapshot that uses only part of it copies its own bytes out of it and
// lets it go, so that it never holds much more than its own size. Copies of
// a snapshot share what it holds.
class TextSnapshot {
public:
    TextSnapshot() = default;

    Offset size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Calls `visit(std::string_view)` for its spans in order.
    template <class Visit>
    void forEachSpan(Visit&& visit) const
    {
        if (held_)
            for (const Piece& piece : held_->pieces)
                visit(piece.view());
    }

private:
    friend class Document;

    struct Held {
        std::vector<Piece> pieces;
        std::vector<std::shared_ptr<const StoredBuffer>> buffers;
    };

    std::shared_ptr<Held> held_;
    Offset size_ = 0;
};

} // namespace charcount::memo
