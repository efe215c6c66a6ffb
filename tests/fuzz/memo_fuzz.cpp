// Runs random sequences of edits, typing, Deletes, steps, loads, undos and
// redos on the text area's document and checks it against a plain
// std::string model of the text and its undo history (with the same undo
// budget, and the caret each undo and redo gives), and its word wrap,
// repaired after every change, against a plain wrap of the model text from a
// hard line's start. Snapshots go between it and a second document, and are
// held while both change; the watchers try to change the document, which
// must ignore them; small capacities refuse edits, pastes and loads.
//
// Once per input a paste or a load is grown by repetition to up to six of
// the 64 KiB blocks the line index counts by (long lines, thousands of visual
// lines in one), or a load to just over or just under the largest text kept
// for undo.
//
// Input: a byte that chooses the character widths and the line width, one
// that chooses the capacities, then one operation per group of bytes;
// missing bytes read as zero.
#include "fuzz_input.h"
#include "memo_model.h"
#include "model_edits.h"
#include "plain_rules.h"

#include "document_watching.h"

#include "memo/document.h"
#include "memo/stored_buffer.h"
#include "memo/visual_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using charcount::memo::Change;
using charcount::memo::CharWidths;
using charcount::memo::kNoOffset;
using charcount::memo::StoredBuffer;
using charcount::memo::VisualLines;
using charcount::test_support::DocumentWatching;

// Character widths and a line width chosen by one byte; some characters have
// no width.
void chooseWidths(std::uint8_t choice, CharWidths& widths, double& width)
{
    for (std::size_t c = 0; c < widths.advance.size(); ++c)
        widths.advance[c] = static_cast<double>((c * 7 + choice) % 4);
    widths.tabStop = choice % 3 == 0 ? 0 : 4;
    width = 1 + choice % 13;
}

void checkDocument(const Document& document, const Model& model, Input& input, int step)
{
    const std::string& text = model.text;
    check(document.size() == text.size() && document.empty() == text.empty(), "size differs");
    check(document.equals(text), "text differs");
    check(!document.equals(text + 'a'), "a longer text is equal");
    check(std::string_view(document.text()) == text, "the whole text differs");
    std::string spans;
    document.forEachSpan([&](std::string_view span) { spans += span; });
    check(spans == text, "spans differ");
    if (!text.empty()) {
        std::string other = text;
        other[input.below(other.size())] ^= 1;
        check(!document.equals(other), "a different text is equal");
        const std::size_t from = input.below(text.size());
        const std::size_t length = input.below(text.size() - from + 1);
        const std::string_view expected = std::string_view(text).substr(from, length);
        const charcount::Text slice = document.slice(from, length);
        check(std::string_view(slice) == expected, "slice differs");
        // Exactly the room copy() may use, so that the sanitizer sees any
        // write past it.
        const auto copied = std::make_unique<char[]>(length);
        document.copy(from, length, copied.get());
        check(std::string_view(copied.get(), length) == expected, "copy differs");
        check(document.at(from) == text[from], "character differs");
    }
    check(document.canUndo() == !model.undo.empty(), "canUndo differs");
    check(document.canRedo() == !model.redo.empty(), "canRedo differs");

    const std::size_t lines = lineOf(text, text.size()) + 1;
    const std::size_t offset = input.below(text.size() + 1);
    const std::size_t line = input.below(lines);
    // The line index counts only as far as a question needs: each question
    // comes first in turn, after an edit has made it forget part of its count.
    for (int k = 0; k < 3; ++k) {
        switch ((step + k) % 3) {
        case 0:
            check(document.lineCount() == lines, "line count differs");
            break;
        case 1:
            check(document.lineOf(offset) == lineOf(text, offset), "line of an offset differs");
            break;
        default:
            check(document.lineStart(line) == lineStartOf(text, line), "line start differs");
            break;
        }
    }
}

void checkWrap(VisualLines& lines, const ReferenceWrap& reference, const std::string& text, Input& input)
{
    constexpr std::size_t kWalk = 300;
    const std::uint8_t choice = input.byte();
    const std::size_t offset = input.below(text.size() + 1);
    const ReferenceWrap::Stretch stretch = reference.stretch(text, offset, kWalk + 1);
    const std::vector<std::size_t>& starts = stretch.starts;
    const auto hasNext = [&](std::size_t k) {
        check(k + 1 < starts.size() || stretch.toEnd, "the reference stretch is too short");
        return k + 1 < starts.size();
    };
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    const auto nextOf = [&](std::size_t j) { return hasNext(j) ? starts[j + 1] : kNoOffset; };
    const auto contentEnd = [&](std::size_t j) {
        const std::size_t end = hasNext(j) ? starts[j + 1] : text.size();
        if (end > starts[j] && hasNext(j) && text[end - 1] == '\n')
            return end - 1 > starts[j] && text[end - 2] == '\r' ? end - 2 : end - 1;
        return end;
    };

    switch (choice % 4) {
    case 0: { // a stretch of the wrap, walked forward and back: the whole of a short text
        const std::size_t to = std::min(starts.size() - 1, k + kWalk);
        std::size_t start = lines.startOf(starts[k]);
        check(start == starts[k], "start of a line differs");
        for (std::size_t j = k; j < to; ++j) {
            start = lines.next(start);
            check(start == starts[j + 1], "walking forward differs from the wrap");
        }
        check(hasNext(to) || lines.next(start) == kNoOffset, "the last line has a next");
        for (std::size_t j = to; j > k; --j)
            check(lines.previous(starts[j]) == starts[j - 1], "walking back differs from the wrap");
        break;
    }
    default: { // a few lines around some offset, its line's next asked first now and then
        if (choice & 4)
            check(lines.next(starts[k]) == nextOf(k), "next line differs");
        check(lines.startOf(offset) == starts[k], "start of an offset differs");
        check(lines.next(starts[k]) == nextOf(k), "next line differs");
        check(lines.previous(starts[k]) == starts[k > 0 ? k - 1 : 0], "previous line differs");
        check(lines.contentEnd(starts[k]) == contentEnd(k), "content end differs");
        const std::size_t end = contentEnd(k);
        const std::vector<double> xs = reference.xs(text, starts[k], end);
        const std::size_t at = starts[k] + input.below(end - starts[k] + 1);
        check(lines.xOf(starts[k], at) == xs[at - starts[k]], "x of an offset differs");
        const double x = static_cast<double>(input.below(64)) - 4;
        const std::size_t hit = lines.offsetAt(starts[k], x);
        const std::size_t last = nextOf(k) == end && end > starts[k] ? end - 1 : end;
        check(hit >= starts[k] && hit <= last, "offset at a point is off its line");
        const double distance = std::abs(x - xs[hit - starts[k]]);
        for (std::size_t o = starts[k]; o <= last; ++o)
            check(distance <= std::abs(x - xs[o - starts[k]]), "offset at a point is not the closest");
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Up to six blocks of the line index, so that ranges of pieces span
    // several of them.
    constexpr std::size_t kGrown = 6 * StoredBuffer::kBlock;
    Input input(data, size);
    CharWidths widths;
    double width;
    chooseWidths(input.byte(), widths, width);
    // The capacities: the first document's now and then small, the second's
    // always, so that edits, pastes and loads are refused.
    const std::uint8_t capacities = input.byte();

    Document document(capacities >= 0xF0 ? (capacities - 0xF0) * std::size_t{16} : Document::kCapacity);
    Model model;
    // A second document, which snapshots of the first go into and come from.
    Document other(capacities % 128);
    Model otherModel;
    HeldSnapshots held;
    VisualLines lines(document, widths, width);
    // Each change is told before and after with the same Change, which
    // moves the text's end as it says; the watchers may try to change the
    // document, which must be ignored.
    std::optional<Change> coming;
    std::size_t sizeBefore = 0;
    std::uint8_t fromWatcher = 0;
    const auto toldBefore = [&](const Change& change) {
        check(!coming && change.position + change.removed <= document.size(), "a change is told wrong before");
        coming = change;
        sizeBefore = document.size();
        if (fromWatcher)
            tryChangeFromWatcher(document, fromWatcher, held.pick(fromWatcher).first);
    };
    const auto toldAfter = [&](const Change& change) {
        const auto toldRight = [&] {
            return coming && coming->position == change.position && coming->removed == change.removed
                   && coming->inserted == change.inserted
                   && document.size() == sizeBefore - change.removed + change.inserted;
        };
        check(toldRight(), "a change is told wrong after");
        if (fromWatcher) {
            tryChangeFromWatcher(document, fromWatcher / 9, held.pick(fromWatcher / 3).first);
            check(toldRight(), "a change from inside a watcher was made");
            fromWatcher = 0;
        }
        coming.reset();
        lines.changed(change);
    };
    const DocumentWatching watching(document, toldAfter, toldBefore);
    // Whether a text was grown yet: once per input keeps the runs fast.
    bool grown = false;

    for (int steps = 0; !input.done() && steps < 200; ++steps) {
        const std::string& text = model.text;
        switch (input.byte() % 16) {
        case 0:
        case 1: { // an edit, now and then of a range past the text's end
            const std::size_t position = input.below(text.size() + 2);
            const std::size_t removed = input.below(text.size() - std::min(position, text.size()) + 2);
            edit(document, model, position, removed, input.text(12), EditKind::Other);
            break;
        }
        case 2:
        case 3: { // typing one character or a line break, over a selection now and then
            const std::size_t position = input.below(text.size() + 1);
            const std::size_t removed = input.byte() % 8 == 0 ? input.below(text.size() - position + 1) : 0;
            const std::uint8_t key = input.byte();
            const std::string typed = key % 5 == 0   ? "\r\n"
                                      : key % 5 == 1 ? " "
                                                     : std::string(1, static_cast<char>('a' + key % 3));
            edit(document, model, position, removed, typed, EditKind::Typing);
            break;
        }
        case 4: { // Backspace or Delete, typed, or the Delete key's removal
            const std::size_t position = input.below(text.size() + 1);
            const std::uint8_t key = input.byte();
            const std::size_t removed = std::min<std::size_t>(1 + key % 2, text.size() - position);
            edit(document, model, position, removed, {}, key % 4 == 3 ? EditKind::ForwardDelete : EditKind::Typing);
            break;
        }
        case 5: { // a step around the next few operations
            if (input.byte() % 2) {
                document.beginStep();
                ++model.depth;
                if (model.depth == 1)
                    model.stepStarted = false;
            } else if (model.depth > 0) {
                document.endStep();
                --model.depth;
            }
            break;
        }
        case 6: { // a load, grown now and then
            std::string loaded = input.text(40);
            const std::uint8_t grow = input.byte();
            if ((grow == 0xFE || grow == 0xFD) && !grown && document.capacity() == Document::kCapacity) {
                grown = true;
                // 0xFE: over the largest text kept for undo, so that the
                // next load drops the whole history with it. 0xFD: up to
                // that largest text, so that the next load keeps it for undo
                // and the budget may drop the steps before: the history is
                // walked through, then cleared. The text before is held in a
                // snapshot. Replaced at once, so that the checks after each
                // step never run over it.
                const std::size_t around = input.below(4096);
                const std::size_t length =
                    grow == 0xFE ? Document::kUndoBudget + 1 + around : Document::kUndoBudget - around % 256;
                held.take(document, text, 0, text.size());
                const std::string large = Input::repeated(loaded, length);
                load(document, model, large);
                check(document.equals(large), "a large load differs");
                load(document, model, input.text(40));
                if (grow == 0xFD) {
                    walkHistory(document, model);
                    document.clearHistory();
                    model.clearHistory();
                }
                break;
            }
            if (grow == 0xFF && !grown) {
                grown = true;
                loaded = Input::repeated(loaded, 1 + input.below(kGrown));
            }
            load(document, model, loaded);
            break;
        }
        case 7:
        case 8:
            undo(document, model);
            break;
        case 9:
            redo(document, model);
            break;
        case 10:
            if (input.byte() % 4 == 0) {
                document.clearHistory();
                model.clearHistory();
            } else { // a new width or font
                chooseWidths(input.byte(), widths, width);
                lines.reset(widths, width);
            }
            break;
        case 12: { // snapshots: one held, or one inserted into either document, from either
            const std::uint8_t choice = input.byte();
            Document& from = choice & 1 ? other : document;
            const std::string& fromText = choice & 1 ? otherModel.text : model.text;
            const std::size_t position = input.below(fromText.size() + 1);
            const std::size_t length = input.below(fromText.size() - position + 1);
            if (choice & 2) {
                held.take(from, fromText, position, length);
                break;
            }
            Document& into = choice & 4 ? other : document;
            Model& intoModel = choice & 4 ? otherModel : model;
            const std::size_t at = input.below(intoModel.text.size() + 1);
            const std::size_t removed = input.below(intoModel.text.size() - at + 1);
            const EditKind kind = choice & 8 ? EditKind::Typing : EditKind::Other;
            if (choice & 16) {
                const auto& [snapshot, snapshotText] = held.pick(choice >> 5);
                edit(into, intoModel, at, removed, snapshotText, kind, &snapshot);
            } else {
                const TextSnapshot snapshot = from.snapshot(position, length);
                edit(into, intoModel, at, removed, fromText.substr(position, length), kind, &snapshot);
            }
            break;
        }
        case 13: { // the second document's own edits, undos, redos and history cleared
            const std::uint8_t choice = input.byte();
            if (choice % 4 == 0)
                undo(other, otherModel);
            else if (choice % 4 == 1)
                redo(other, otherModel);
            else if (choice % 4 == 2) {
                other.clearHistory();
                otherModel.clearHistory();
            } else {
                const std::size_t position = input.below(otherModel.text.size() + 1);
                const std::size_t removed = input.below(otherModel.text.size() - position + 1);
                edit(other, otherModel, position, removed, input.text(12), EditKind::Typing);
            }
            break;
        }
        case 14: // the next change tried from inside the watchers
            fromWatcher = 1 + input.byte() % 255;
            break;
        default: { // a paste, grown now and then: over 64 KiB, a buffer of its own
            const std::size_t position = input.below(text.size() + 1);
            const std::size_t removed = input.below(text.size() - position + 1);
            std::string inserted = input.text(40);
            if (input.byte() == 0xFF && !grown) {
                grown = true;
                inserted = Input::repeated(inserted, 1 + input.below(kGrown));
            }
            edit(document, model, position, removed, inserted, EditKind::Other);
            break;
        }
        }
        checkDocument(document, model, input, steps);
        checkDocument(other, otherModel, input, steps);
        held.check();
        checkWrap(lines, ReferenceWrap{widths, width}, model.text, input);
    }
    return 0;
}
