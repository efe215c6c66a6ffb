#pragma once

#include "offset.h"

#include "core/text.h"

#include <cstddef>
#include <utility>
#include <vector>

// Bytes the text area's text is made of: a loaded text, or text that was
// inserted. Once written, a byte never changes, so pieces of the text and the
// undo history can point into a buffer instead of holding copies.
namespace charcount::memo {

class StoredBuffer {
public:
    // Line breaks are counted per block of this many bytes, once and only
    // when asked, so that a line query needs no pass over the whole buffer
    // and no entry per line. Only a buffer that no longer grows is counted
    // by blocks: ranges of up to two blocks are counted directly.
    static constexpr Offset kBlock = 64 * 1024;

    // Takes a loaded or inserted text as it is.
    explicit StoredBuffer(Text bytes);
    // An empty buffer to append inserted text to, up to `capacity` bytes.
    static StoredBuffer forAppending(Offset capacity);

    const char* data() const { return bytes_.data(); }
    Offset size() const { return bytes_.size(); }
    Offset room() const { return bytes_.capacity() - bytes_.size(); }
    Offset capacity() const { return bytes_.capacity(); }

    // Gives up the storage, for a buffer that no one reads any longer.
    Text takeBytes() && { return std::move(bytes_); }

    // Appends within the room, so that data() stays where it is.
    // REQUIRES: text.size() <= room().
    void append(std::string_view text);

    // The number of LF characters in [from, to).
    std::size_t lineBreaks(Offset from, Offset to) const;
    // The offset of the LF that has `n` others before it in [from, to).
    // REQUIRES: n < lineBreaks(from, to).
    Offset nthLineBreak(Offset from, Offset to, std::size_t n) const;

private:
    StoredBuffer() = default;
    // Line breaks in [0, block * kBlock), counting the blocks up to it once.
    std::size_t breaksBeforeBlock(std::size_t block) const;
    // Line breaks in [0, offset).
    std::size_t breaksBefore(Offset offset) const;

    Text bytes_;
    // breaksBefore_[k]: line breaks in the first k blocks. Grows on demand;
    // only ever asked of a buffer that no longer grows.
    mutable std::vector<std::size_t> breaksBefore_{0};
};

// The number of LF characters in a run of bytes, with the count's fastest
// kernel.
std::size_t countLineBreaks(const char* data, std::size_t size);

} // namespace charcount::memo
