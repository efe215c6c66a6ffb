#pragma once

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
    explicit StartRun(std::size_t start) { push_back(start); }

    std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return size() == 0; }
    std::size_t operator[](std::size_t index) const;
    std::size_t front() const { return chunks_.front().base + chunks_.front().starts.front(); }
    std::size_t back() const { return chunks_.back().base + chunks_.back().starts.back(); }

    // The index of the first start greater than `value`, or not less.
    std::size_t upperBound(std::size_t value) const;
    std::size_t lowerBound(std::size_t value) const;

    // REQUIRES: `start` is greater than back().
    void push_back(std::size_t start);
    // Appends the starts of `other`. REQUIRES: they all are greater than back().
    void append(StartRun&& other);
    // Moves the starts from `index` on into the run returned.
    StartRun splitOff(std::size_t index);
    // Removes the first `count` starts.
    void erasePrefix(std::size_t count);
    // Moves every start by `inserted - removed`. REQUIRES: no start goes
    // below `removed - inserted`.
    void shift(std::size_t removed, std::size_t inserted);

private:
    static constexpr std::size_t kChunk = 4096;
    struct Chunk {
        std::size_t base = 0;
        std::vector<std::size_t> starts; // relative to base
    };
    // The chunk holding `index` and the index within it.
    std::pair<std::size_t, std::size_t> find(std::size_t index) const;
    void recount();

    std::vector<Chunk> chunks_;
    std::vector<std::size_t> ends_; // ends_[k]: the starts in chunks 0..k
};

} // namespace charcount::memo
