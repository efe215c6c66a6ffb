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
// inserting it copies no text.
class TextSnapshot {
public:
    TextSnapshot() = default;

    Offset size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Calls `visit(std::string_view)` for its spans in order.
    template <class Visit>
    void forEachSpan(Visit&& visit) const
    {
        for (const Piece& piece : pieces_)
            visit(piece.view());
    }

private:
    friend class Document;

    std::vector<Piece> pieces_;
    std::vector<std::shared_ptr<const StoredBuffer>> buffers_;
    Offset size_ = 0;
};

} // namespace charcount::memo
