#pragma once

#include "offset.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A run of visual line starts, in order, kept in chunks that each hold their
// starts relative to a base: an edit moves every start after it by changing
// the bases alone, and splitting or joining runs moves whole chunks. A 100 MB
// line has over a million starts; moving them one by one on every keystroke
// would cost a millisecond.
namespace charcount::memo {

class StartRun {
public:
    StartRun() = default;
    explicit StartRun(Offset start) { push_back(start); }

    std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return size() == 0; }
    Offset operator[](std::size_t index) const;
    Offset front() const { return chunks_.front().at(chunks_.front().starts.front()); }
    Offset back() const { return chunks_.back().at(chunks_.back().starts.back()); }

    // The index of the first start greater than `value`, or not less.
    std::size_t upperBound(Offset value) const;
    std::size_t lowerBound(Offset value) const;

    // REQUIRES: `start` is greater than back().
    void push_back(Offset start);
    // Appends the starts of `other`. REQUIRES: they all are greater than back().
    void append(StartRun&& other);
    // Moves the starts from `index` on into the run returned.
    StartRun splitOff(std::size_t index);
    // Removes the first `count` starts.
    void erasePrefix(std::size_t count);
    // Moves every start by `inserted - removed`. REQUIRES: no start goes
    // below `removed - inserted`.
    void shift(Offset removed, Offset inserted);
    // Replaces the starts in [from, to) by `starts` and moves those from `to`
    // on by `inserted - removed`: a change inside the run repaired where it
    // is, without splitting the run. REQUIRES: 0 < from <= to < size(), and
    // `starts` ascending between the start before `from` and the one at `to`
    // once moved.
    void replace(std::size_t from, std::size_t to, const std::vector<Offset>& starts, Offset removed, Offset inserted);

private:
    static constexpr std::size_t kChunk = 4096;
    // A start is kept as its distance from its chunk's base in 32 bits,
    // counted round: every start is below 2^32 (a text holds at most
    // Document::kCapacity characters), so the base plus the distance, in 32
    // bits, is the start whatever the base. Half the memory of offsets; and
    // a change inside a chunk moves either the starts after it or the base
    // and the starts before it, whichever are fewer.
    using Relative = std::uint32_t;
    struct Chunk {
        Offset base = 0;
        std::vector<Relative> starts;
        Offset at(Relative start) const { return static_cast<Relative>(base + start); }
    };
    // The chunk holding `index` and the index within it.
    std::pair<std::size_t, std::size_t> find(std::size_t index) const;
    void recount();

    std::vector<Chunk> chunks_;
    std::vector<std::size_t> ends_; // ends_[k]: the starts in chunks 0..k
};

} // namespace charcount::memo
