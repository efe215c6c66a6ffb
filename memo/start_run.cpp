/*
 * Keeps an ordered list of offsets in chunks, with ends_ as the running count of entries that
 * leads from an index to its chunk. Searches by value go by the last start of each chunk, so no
 * chunk may be left empty. Operations that move or cut chunks call recount afterwards, while
 * push_back keeps ends_ right by itself.
 */
#include "start_run.h"

#include <algorithm>
#include <iterator>

namespace charcount::memo {

std::pair<std::size_t, std::size_t> StartRun::find(std::size_t index) const
{
    // With ends_ {4096, 5000}, index 4096 gives chunk 1 and 0 within it. An index equal to size()
    // gives a chunk past the last, so callers rule that out first.
    const auto chunk = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin());
    return {chunk, index - (chunk == 0 ? 0 : ends_[chunk - 1])};
}

Offset StartRun::operator[](std::size_t index) const
{
    const auto [chunk, within] = find(index);
    return chunks_[chunk].base + chunks_[chunk].starts[within];
}

std::size_t StartRun::upperBound(Offset value) const
{
    // The first chunk whose last start is greater, then within it.
    const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(),
                                            [&](const Chunk& c) { return c.base + c.starts.back() <= value; });
    if (chunk == chunks_.end())
        return size();
    const std::size_t before = chunk == chunks_.begin() ? 0 : ends_[static_cast<std::size_t>(chunk - chunks_.begin()) - 1];
    const auto within = std::partition_point(chunk->starts.begin(), chunk->starts.end(),
                                             [&](Offset s) { return chunk->base + s <= value; });
    return before + static_cast<std::size_t>(within - chunk->starts.begin());
}

std::size_t StartRun::lowerBound(Offset value) const
{
    // Among whole numbers, not less than `value` means greater than `value - 1`; zero is handled
    // apart because it has no predecessor.
    return value == 0 ? 0 : upperBound(value - 1);
}

void StartRun::push_back(Offset start)
{
    if (chunks_.empty() || chunks_.back().starts.size() >= kChunk) {
        chunks_.push_back(Chunk{start, {}});
        // The new chunk's end begins at the total so far, and the increment below then counts the
        // start just added: after 4096 starts it goes from 4096 to 4097.
        ends_.push_back(ends_.empty() ? 0 : ends_.back());
    }
    chunks_.back().starts.push_back(start - chunks_.back().base);
    ++ends_.back();
}

void StartRun::append(StartRun&& other)
{
    if (other.empty())
        return;
    auto from = other.chunks_.begin();
    // Small chunks meet where runs are split and joined again at one place,
    // keystroke after keystroke: join them so that they do not pile up.
    if (!chunks_.empty() && chunks_.back().starts.size() + from->starts.size() <= kChunk) {
        std::vector<Offset>& to = chunks_.back().starts;
        const std::size_t at = to.size();
        to.insert(to.end(), from->starts.begin(), from->starts.end());
        // The moved starts are relative to another base: one of 5 on base 100 becomes 25 on base
        // 80.
        const Offset rebase = from->base - chunks_.back().base;
        for (std::size_t k = at; k < to.size(); ++k)
            to[k] += rebase;
        ++from;
    }
    chunks_.insert(chunks_.end(), std::make_move_iterator(from), std::make_move_iterator(other.chunks_.end()));
    // The chunks were moved from, but its ends_ would still report the old size.
    other = StartRun();
    recount();
}

StartRun StartRun::splitOff(std::size_t index)
{
    StartRun tail;
    if (index >= size())
        return tail;
    const auto [chunk, within] = find(index);
    Chunk& split = chunks_[chunk];
    // The tail's first chunk keeps the old base, so its starts need no change; a base therefore
    // need not equal the chunk's first start.
    tail.chunks_.push_back(Chunk{split.base, {split.starts.begin() + static_cast<std::ptrdiff_t>(within), split.starts.end()}});
    tail.chunks_.insert(tail.chunks_.end(), std::make_move_iterator(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk + 1)),
                        std::make_move_iterator(chunks_.end()));
    split.starts.resize(within);
    // A split at a chunk's first start leaves that chunk empty, so it is dropped too.
    chunks_.resize(within == 0 ? chunk : chunk + 1);
    recount();
    tail.recount();
    return tail;
}

void StartRun::erasePrefix(std::size_t count)
{
    if (count == 0)
        return;
    if (count >= size()) {
        *this = StartRun();
        return;
    }
    // As `count` is below size(), the chunk found keeps at least one start.
    const auto [chunk, within] = find(count);
    chunks_.erase(chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
    chunks_.front().starts.erase(chunks_.front().starts.begin(),
                                 chunks_.front().starts.begin() + static_cast<std::ptrdiff_t>(within));
    recount();
}

void StartRun::shift(Offset removed, Offset inserted)
{
    for (Chunk& chunk : chunks_)
        chunk.base = chunk.base - removed + inserted;
}

void StartRun::recount()
{
    ends_.resize(chunks_.size());
    std::size_t total = 0;
    for (std::size_t k = 0; k < chunks_.size(); ++k)
        ends_[k] = total += chunks_[k].starts.size();
}

} // namespace charcount::memo
