#include "start_run.h"

#include "document.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace charcount::memo {

static_assert(Document::kCapacity <= std::numeric_limits<std::uint32_t>::max(),
              "every start must fit the 32 bits its distance from a base is kept in");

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
    return chunks_[chunk].at(chunks_[chunk].starts[within]);
}

std::size_t StartRun::upperBound(Offset value) const
{
    // The first chunk whose last start is greater, then within it.
    const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(),
                                            [&](const Chunk& c) { return c.at(c.starts.back()) <= value; });
    if (chunk == chunks_.end())
        return size();
    const std::size_t before =
        chunk == chunks_.begin() ? 0 : ends_[static_cast<std::size_t>(chunk - chunks_.begin()) - 1];
    const auto within = std::partition_point(chunk->starts.begin(), chunk->starts.end(),
                                             [&](Relative s) { return chunk->at(s) <= value; });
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
        ends_.push_back(ends_.empty() ? 0 : ends_.back());
    }
    chunks_.back().starts.push_back(static_cast<Relative>(start - chunks_.back().base));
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
        std::vector<Relative>& to = chunks_.back().starts;
        const std::size_t at = to.size();
        to.insert(to.end(), from->starts.begin(), from->starts.end());
        const auto rebase = static_cast<Relative>(from->base - chunks_.back().base);
        for (std::size_t k = at; k < to.size(); ++k)
            to[k] += rebase;
        ++from;
    }
    chunks_.insert(chunks_.end(), std::make_move_iterator(from), std::make_move_iterator(other.chunks_.end()));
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
    tail.chunks_.push_back(
        Chunk{split.base, {split.starts.begin() + static_cast<std::ptrdiff_t>(within), split.starts.end()}});
    tail.chunks_.insert(tail.chunks_.end(),
                        std::make_move_iterator(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk + 1)),
                        std::make_move_iterator(chunks_.end()));
    split.starts.resize(within);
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

void StartRun::replace(std::size_t from, std::size_t to, const std::vector<Offset>& starts, Offset removed,
                       Offset inserted)
{
    const Offset moved = inserted - removed;
    const auto [first, begin] = find(from);
    const auto [last, end] = find(to);
    Chunk& chunk = chunks_[first];
    std::vector<Relative>& within = chunk.starts;
    const std::size_t was = within.size();
    const std::size_t grown = was - (end - begin) + starts.size();
    if (first == last && grown <= kChunk) {
        // Within one chunk: the starts after the change move, or the base
        // and those before it.
        const auto at = within.begin() + static_cast<std::ptrdiff_t>(begin);
        if (starts.size() > end - begin)
            within.insert(at + static_cast<std::ptrdiff_t>(end - begin), starts.size() - (end - begin), 0);
        else
            within.erase(at + static_cast<std::ptrdiff_t>(starts.size()),
                         at + static_cast<std::ptrdiff_t>(end - begin));
        const auto by = static_cast<Relative>(moved);
        const std::size_t after = begin + starts.size();
        if (begin < within.size() - after) {
            chunk.base += moved;
            for (std::size_t k = 0; k < begin; ++k)
                within[k] -= by;
        } else {
            for (std::size_t k = after; k < within.size(); ++k)
                within[k] += by;
        }
        for (std::size_t k = 0; k < starts.size(); ++k)
            within[begin + k] = static_cast<Relative>(starts[k] - chunk.base);
        if (grown != was)
            for (std::size_t k = first; k < ends_.size(); ++k)
                ends_[k] += grown - was;
        for (std::size_t k = last + 1; k < chunks_.size(); ++k)
            chunks_[k].base += moved;
        return;
    }
    // Across chunks, or past a chunk's room: the chunks concerned are made
    // again from what they hold.
    std::vector<Offset> values;
    for (std::size_t k = 0; k < begin; ++k)
        values.push_back(chunk.at(within[k]));
    values.insert(values.end(), starts.begin(), starts.end());
    const Chunk& tail = chunks_[last];
    for (std::size_t k = end; k < tail.starts.size(); ++k)
        values.push_back(tail.at(tail.starts[k] + static_cast<Relative>(moved)));
    // Evenly, so that a chunk remade for being over-full has room again.
    const std::size_t pieces = (values.size() + kChunk - 1) / kChunk;
    const std::size_t each = (values.size() + pieces - 1) / pieces;
    std::vector<Chunk> remade;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k % each == 0)
            remade.push_back(Chunk{values[k], {}});
        remade.back().starts.push_back(static_cast<Relative>(values[k] - remade.back().base));
    }
    const auto erased = chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first),
                                      chunks_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    chunks_.insert(erased, std::make_move_iterator(remade.begin()), std::make_move_iterator(remade.end()));
    for (std::size_t k = first + remade.size(); k < chunks_.size(); ++k)
        chunks_[k].base += moved;
    recount();
}

void StartRun::recount()
{
    ends_.resize(chunks_.size());
    std::size_t total = 0;
    for (std::size_t k = 0; k < chunks_.size(); ++k)
        ends_[k] = total += chunks_[k].starts.size();
}

} // namespace charcount::memo
