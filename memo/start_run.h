#pragma once

#include "offset.h"

#include <cstddef>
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
    Offset front() const { return chunks_.front().base + chunks_.front().starts.front(); }
    Offset back() const { return chunks_.back().base + chunks_.back().starts.back(); }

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

private:
    static constexpr std::size_t kChunk = 4096;
    struct Chunk {
        Offset base = 0;
        std::vector<Offset> starts; // relative to base
    };
    // The chunk holding `index` and the index within it.
    std::pair<std::size_t, std::size_t> find(std::size_t index) const;
    void recount();

    std::vector<Chunk> chunks_;
    std::vector<std::size_t> ends_; // ends_[k]: the starts in chunks 0..k
};

} // namespace charcount::memo
