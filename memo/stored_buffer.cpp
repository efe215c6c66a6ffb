#include "stored_buffer.h"

#include "core/count.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace charcount::memo {

std::size_t countLineBreaks(const char* data, std::size_t size)
{
    return countByte(std::string_view(data, size), '\n');
}

namespace {

// Ranges up to this size are counted directly; the block index is for the
// ones that cover whole blocks.
constexpr Offset kDirectCount = 2 * StoredBuffer::kBlock;

// Where the LF with `n` others before it in [from, to) is.
// REQUIRES: [from, to) holds more than n LFs.
Offset nthLineBreakIn(const char* data, Offset from, Offset to, std::size_t n)
{
    // Counted a stretch at a time with the vector kernel, then byte by byte
    // in the stretch that holds it: a block of empty lines has 32768 of them.
    constexpr Offset kStretch = 2048;
    for (; to - from > kStretch; from += kStretch) {
        const std::size_t here = countLineBreaks(data + from, kStretch);
        if (n < here)
            break;
        n -= here;
    }
    for (;; ++from) {
        assert(from < to && "fewer line breaks in the range than asked for");
        if (data[from] == '\n' && n-- == 0)
            return from;
    }
}

} // namespace

StoredBuffer::StoredBuffer(Text bytes)
    : bytes_(std::move(bytes))
{
}

StoredBuffer StoredBuffer::forAppending(Offset capacity)
{
    StoredBuffer buffer;
    buffer.bytes_.reserve(capacity);
    return buffer;
}

void StoredBuffer::append(std::string_view text)
{
    bytes_.append(text);
}

std::size_t StoredBuffer::breaksBeforeBlock(std::size_t block) const
{
    // The last block may be shorter.
    while (breaksBefore_.size() <= block) {
        const Offset start = (breaksBefore_.size() - 1) * kBlock;
        breaksBefore_.push_back(breaksBefore_.back()
                                + countLineBreaks(data() + start, std::min(kBlock, size() - start)));
    }
    return breaksBefore_[block];
}

std::size_t StoredBuffer::breaksBefore(Offset offset) const
{
    // From whichever end of its block is nearer: at most half a block read.
    const std::size_t block = offset / kBlock;
    const Offset blockStart = block * kBlock;
    const Offset blockEnd = std::min(blockStart + kBlock, size());
    if (offset - blockStart <= blockEnd - offset)
        return breaksBeforeBlock(block) + countLineBreaks(data() + blockStart, offset - blockStart);
    return breaksBeforeBlock(block + 1) - countLineBreaks(data() + offset, blockEnd - offset);
}

std::size_t StoredBuffer::lineBreaks(Offset from, Offset to) const
{
    if (to - from <= kDirectCount)
        return countLineBreaks(data() + from, to - from);
    return breaksBefore(to) - breaksBefore(from);
}

Offset StoredBuffer::nthLineBreak(Offset from, Offset to, std::size_t n) const
{
    if (to - from <= kDirectCount)
        return nthLineBreakIn(data(), from, to, n);
    const std::size_t firstBlock = (from + kBlock - 1) / kBlock;
    const std::size_t head = countLineBreaks(data() + from, firstBlock * kBlock - from);
    if (n < head)
        return nthLineBreakIn(data(), from, firstBlock * kBlock, n);
    const std::size_t wanted = breaksBeforeBlock(firstBlock) + (n - head);
    // The block that holds it: the last whose breaks before it are at most
    // `wanted`. Blocks are counted in order only as far as needed, then
    // searched.
    const std::size_t endBlock = to / kBlock;
    while (breaksBefore_.size() - 1 < endBlock && breaksBefore_.back() <= wanted)
        breaksBeforeBlock(breaksBefore_.size());
    const auto counted =
        breaksBefore_.begin() + static_cast<std::ptrdiff_t>(std::min(endBlock, breaksBefore_.size() - 1));
    const auto block = std::prev(
        std::upper_bound(breaksBefore_.begin() + static_cast<std::ptrdiff_t>(firstBlock), std::next(counted), wanted));
    const auto index = static_cast<std::size_t>(block - breaksBefore_.begin());
    return nthLineBreakIn(data(), index * kBlock, to, wanted - *block);
}

} // namespace charcount::memo
