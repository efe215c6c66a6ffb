#include "visual_lines.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace charcount::memo {

namespace {

// How far back a hard line's start is looked for character by character
// before the line index is asked.
constexpr Offset kNearLineStart = 4096;
// A repair that has not met a start found before this many lines after the
// change gives up on those beyond; a start found before that is this far
// before the change is not worth wrapping from.
constexpr int kRepairLines = 3;
constexpr Offset kRepairReach = 64 * 1024;
// The run to repair from when no start is kept before the change.
constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();

} // namespace

VisualLines::VisualLines(const Document& document, const CharWidths& widths, double width)
    : document_(document)
    , widths_(widths)
    , width_(width)
    , wrapper_(document_, widths_, width_)
{
}

void VisualLines::reset(const CharWidths& widths, double width)
{
    widths_ = widths;
    width_ = width;
    wrapper_ = LineWrapper(document_, widths_, width_);
    runs_.clear();
    last_ = kNoOffset;
}

std::optional<VisualLines::Place> VisualLines::locate(Offset offset) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                        [](Offset value, const StartRun& run) { return value < run.front(); });
    if (after == runs_.begin())
        return std::nullopt;
    const auto run = std::prev(after);
    return Place{static_cast<std::size_t>(run - runs_.begin()), run->upperBound(offset) - 1};
}

bool VisualLines::isKept(Offset start) const
{
    const auto place = locate(start);
    return place && runs_[place->run][place->index] == start;
}

Offset VisualLines::hardLineStart(Offset offset) const
{
    for (Offset at = offset; at > 0 && offset - at < kNearLineStart;) {
        std::string_view span = document_.spanBefore(at);
        span = span.substr(span.size() - std::min(span.size(), kNearLineStart - (offset - at)));
        const std::size_t lf = span.rfind('\n');
        if (lf != std::string_view::npos)
            return at - span.size() + lf + 1;
        at -= span.size();
        if (at == 0)
            return 0;
    }
    return offset == 0 ? 0 : document_.lineStart(document_.lineOf(offset));
}

Offset VisualLines::hardLineStartFrom(Offset offset) const
{
    if (offset == 0 || document_.at(offset - 1) == '\n')
        return offset;
    const std::size_t line = document_.lineOf(offset);
    return line + 1 < document_.lineCount() ? document_.lineStart(line + 1) : kNoOffset;
}

Offset VisualLines::extend(std::size_t run, Offset offset) const
{
    StartRun& starts = runs_[run];
    for (;;) {
        const Offset start = starts.back();
        if (start == last_)
            return start;
        const Offset next = wrapper_.next(start);
        if (next == kNoOffset) {
            last_ = start;
            return start;
        }
        if (run + 1 < runs_.size() && runs_[run + 1].front() == next) {
            // Wrapping has reached the next run: they become one.
            starts.append(std::move(runs_[run + 1]));
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(run + 1));
            return starts[starts.upperBound(offset) - 1];
        }
        starts.push_back(next);
        if (next > offset)
            return start;
    }
}

bool VisualLines::breaksLine(Offset from, Offset to) const
{
    for (Offset at = from; at < to;) {
        const std::string_view span = document_.spanAt(at).substr(0, to - at);
        if (span.find('\n') != std::string_view::npos)
            return true;
        at += span.size();
    }
    return false;
}

Offset VisualLines::startOf(Offset offset) const
{
    auto place = locate(offset);
    // A start kept shortly before the offset is on its hard line unless a
    // line break comes between: no need to look for the line's start.
    const Offset kept = place ? runs_[place->run][place->index] : kNoOffset;
    const bool sameLine = kept != kNoOffset && offset - kept <= kNearLineStart && !breaksLine(kept, offset);
    const Offset lineStart = sameLine ? kept : hardLineStart(offset);
    if (!place || kept < lineStart) {
        const std::size_t at = place ? place->run + 1 : 0;
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at), StartRun(lineStart));
        place = Place{at, 0};
    } else if (place->index + 1 < runs_[place->run].size()) {
        return runs_[place->run][place->index];
    }
    return extend(place->run, offset);
}

Offset VisualLines::next(Offset start) const
{
    if (!isKept(start))
        startOf(start);
    const auto place = locate(start);
    if (!place || runs_[place->run][place->index] != start)
        return wrapper_.next(start); // not a line start after all: nothing to keep
    const StartRun& starts = runs_[place->run];
    if (place->index + 1 < starts.size())
        return starts[place->index + 1];
    extend(place->run, start);
    const auto after = locate(start);
    const StartRun& grown = runs_[after->run];
    return after->index + 1 < grown.size() ? grown[after->index + 1] : kNoOffset;
}

Offset VisualLines::previous(Offset start) const
{
    if (start == 0)
        return 0;
    const auto place = locate(start);
    if (place && place->index > 0 && runs_[place->run][place->index] == start)
        return runs_[place->run][place->index - 1];
    return startOf(start - 1);
}

Offset VisualLines::contentEnd(Offset start) const
{
    const Offset end = next(start);
    if (end == kNoOffset)
        return document_.size();
    if (document_.at(end - 1) != '\n')
        return end; // a soft break
    // A hard break: the line's content ends before its line break.
    return std::max(start, document_.previousPosition(end));
}

double VisualLines::xOf(Offset start, Offset offset) const
{
    // What hangs past the width (the spaces after a line's last word, however
    // many) stands at the right edge: the walk ends there.
    const Offset end = std::min(offset, contentEnd(start));
    double x = 0;
    for (Offset at = start; at < end && x < width_; ++at)
        x += wrapper_.advance(static_cast<unsigned char>(document_.at(at)), x);
    return std::min(x, width_);
}

Offset VisualLines::offsetAt(Offset start, double x) const
{
    const Offset next = this->next(start);
    Offset end = contentEnd(start);
    if (next != kNoOffset && end == next)
        --end; // the offset of a soft break belongs to the next line
    double left = 0;
    for (Offset at = start; at < end; ++at) {
        // Past the right edge only what hangs there is left: the line's end
        // is nearest.
        if (left >= width_)
            return end;
        // A character that crosses the right edge ends there.
        const double w = wrapper_.advance(static_cast<unsigned char>(document_.at(at)), left);
        if (x < (left + std::min(left + w, width_)) / 2)
            return at;
        left += w;
    }
    return end;
}

Offset VisualLines::endBefore(Offset start, double x) const
{
    const Offset end = contentEnd(start);
    Offset at = start;
    for (double left = 0; at < end && left < x; ++at)
        left += wrapper_.advance(static_cast<unsigned char>(document_.at(at)), left);
    return at;
}

void VisualLines::forget(Offset from, Offset to)
{
    std::vector<StartRun> kept;
    kept.reserve(runs_.size() + 1);
    for (StartRun& run : runs_) {
        const std::size_t first = run.lowerBound(from);
        const std::size_t last = run.lowerBound(to);
        if (first < last) {
            // What follows the gap is no longer known to follow what is
            // before it: a run of its own.
            StartRun after = run.splitOff(last);
            run.splitOff(first);
            if (!run.empty())
                kept.push_back(std::move(run));
            if (!after.empty())
                kept.push_back(std::move(after));
        } else {
            kept.push_back(std::move(run));
        }
    }
    runs_ = std::move(kept);
}

bool VisualLines::repairInPlace(const Change& change, std::size_t run, std::size_t index)
{
    // A start kept after the change that the new wrap meets is right, and so
    // is every one after it: the starts of the run from there on stay,
    // moved with the text. Where the new wrap passes the run's last start,
    // what lies beyond is for the split of the run to sort out.
    StartRun& starts = runs_[run];
    const Offset newEnd = change.position + change.inserted;
    const Offset restart = starts[index];
    const Offset lastKept = starts.back() - change.removed + change.inserted;
    std::vector<Offset> found;
    int linesAfter = 0;
    for (Offset start = restart;;) {
        const Offset next = wrapper_.next(start);
        if (next == kNoOffset || next > lastKept)
            return false;
        if (next >= newEnd) {
            const Offset before = next - change.inserted + change.removed;
            const std::size_t met = starts.lowerBound(before);
            if (met > index && starts[met] == before) {
                starts.replace(index + 1, met, found, change.removed, change.inserted);
                break;
            }
            if (++linesAfter > kRepairLines)
                return false;
        } else if (next - restart > kRepairReach) {
            return false;
        }
        found.push_back(next);
        start = next;
    }
    for (std::size_t later = run + 1; later < runs_.size(); ++later)
        runs_[later].shift(change.removed, change.inserted);
    return true;
}

void VisualLines::changed(const Change& change)
{
    wrapper_.forgetSpan();
    last_ = kNoOffset;
    const Offset position = change.position;
    const Offset oldEnd = position + change.removed;
    const Offset newEnd = position + change.inserted;

    // Where to wrap again from: the line before the one holding the
    // character before the change. Whether a line breaks where it does
    // depends on the characters up to the start of the line after next, so
    // that line start and all before it stay as they are. A CR just before
    // the change counts as changed: whether an LF follows it decides whether
    // it has a width.
    Offset restart = kNoOffset;
    // Nothing after the last start kept before the change is known: when
    // that start is far before it, there is nothing near the change to
    // repair, and wrapping up to it would be work thrown away.
    bool nearChange = false;
    const Offset firstChanged = document_.lineBreakChangeStart(position);
    if (const auto place = locate(firstChanged == 0 ? 0 : firstChanged - 1)) {
        const StartRun& run = runs_[place->run];
        const std::size_t index = place->index > 0 ? place->index - 1 : 0;
        restart = run[index];
        nearChange = place->index + 1 < run.size() || position - run[place->index] <= kRepairReach;
        // A repair in place needs a start of the run after the one it wraps
        // from to meet: without one (the text emptied, then undone) it would
        // only wrap up to kRepairReach for nothing.
        const bool startAfter = index + 1 < run.size() && run.back() >= oldEnd;
        if (nearChange && startAfter && repairInPlace(change, place->run, index))
            return;
    }

    // Starts up to `restart` stay; those in the changed characters and
    // between go; those after move with the text after the change.
    std::vector<StartRun> kept;
    kept.reserve(runs_.size() + 1);
    std::size_t restartRun = kNoRun;
    for (StartRun& run : runs_) {
        const std::size_t leftEnd = restart == kNoOffset ? 0 : run.upperBound(restart);
        StartRun right = run.splitOff(std::max(leftEnd, run.lowerBound(oldEnd)));
        run.splitOff(leftEnd);
        right.shift(change.removed, change.inserted);
        // Removing from offset 0 brings the first start after the removal
        // to 0, which is kept on the left already.
        if (!right.empty() && restart != kNoOffset && right.front() <= restart)
            right.erasePrefix(1);
        if (!run.empty()) {
            if (run.back() == restart)
                restartRun = kept.size();
            kept.push_back(std::move(run));
        }
        if (!right.empty())
            kept.push_back(std::move(right));
    }
    runs_ = std::move(kept);

    // Starts kept after the change are right only where the new wrap meets
    // them, up to the first hard line start that was one before the change
    // too: after an LF that follows the changed characters.
    const bool keptAfter = !runs_.empty() && runs_.back().back() >= newEnd;
    const Offset nextHardStart = keptAfter && newEnd < document_.size() ? hardLineStartFrom(newEnd + 1) : kNoOffset;
    Offset met = kNoOffset;
    std::vector<Offset> found;
    if (restartRun != kNoRun && nearChange) {
        int linesAfter = 0;
        for (Offset start = restart;;) {
            const Offset next = wrapper_.next(start);
            if (next == kNoOffset)
                break;
            if (next >= newEnd && (next == nextHardStart || isKept(next))) {
                met = next;
                break;
            }
            if (next >= newEnd ? ++linesAfter > kRepairLines : next - restart > kRepairReach)
                break;
            found.push_back(next);
            start = next;
        }
    }
    // Offset 0 starts a line whatever happens.
    forget(restart == kNoOffset ? newEnd : std::max(newEnd, restart + 1), met != kNoOffset ? met : nextHardStart);

    if (restartRun != kNoRun) {
        const auto place = locate(restart);
        StartRun& starts = runs_[place->run];
        for (const Offset start : found)
            starts.push_back(start);
        if (met != kNoOffset) {
            const std::size_t following = place->run + 1;
            if (following < runs_.size() && runs_[following].front() == met) {
                starts.append(std::move(runs_[following]));
                runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(following));
            } else {
                starts.push_back(met);
            }
        }
    }
}

} // namespace charcount::memo
