// Runs random sequences of edits, typing, steps, loads, undos and redos on the
// text area's document and checks it against a plain std::string model of
// the text and its undo history, and its word wrap, repaired after every
// change, against a plain wrap of the whole model text.
//
// Input: a byte that chooses the character widths and the line width, then
// one operation per group of bytes; missing bytes read as zero.
#include "memo/document.h"
#include "memo/visual_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using charcount::memo::CharWidths;
using charcount::memo::Document;
using charcount::memo::EditKind;
using charcount::memo::VisualLines;

constexpr std::size_t npos = VisualLines::npos;

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : (byte() | std::size_t{byte()} << 8) % bound; }

    // Short texts made mostly of the characters the wrap treats apart.
    std::string text(std::size_t maxLength)
    {
        static constexpr char kAlphabet[] = {'a', 'b', ' ', ' ', '-', '\t', '\r', '\n', 'x', '\xA0', '\xE0', '\0'};
        std::string text(below(maxLength + 1), 'a');
        for (char& c : text) {
            const std::uint8_t pick = byte();
            c = pick < 240 ? kAlphabet[pick % sizeof kAlphabet] : static_cast<char>(pick);
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
}

// The text and its undo history as whole texts: a step saves the text as it
// was before the step, and typing that joins a step saves nothing.
struct Model {
    std::string text;
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    // The last step is typing that may go on: at `typedEnd` for insertions,
    // at `removedAt` for removals.
    bool typing = false;
    bool typingInserts = false;
    std::size_t typedEnd = 0;
    std::size_t removedAt = 0;
    int depth = 0;
    bool stepStarted = false;

    void newStep()
    {
        undo.push_back(text);
        typing = false;
    }

    void replace(std::size_t position, std::size_t removed, const std::string& inserted, bool typed)
    {
        if (removed == 0 && inserted.empty())
            return;
        redo.clear();
        if (depth > 0) {
            if (!stepStarted)
                newStep();
            stepStarted = true;
            typing = false;
        } else if (typed) {
            const bool insertion = removed == 0;
            const bool startsWord = !inserted.empty() && !isSpace(inserted.front()) && position > 0
                && isSpace(text[position - 1]);
            const bool joins = typing
                && (insertion ? typingInserts && position == typedEnd && !startsWord
                              : inserted.empty() && !typingInserts
                                    && (position + removed == removedAt || position == removedAt));
            if (!joins)
                newStep();
            typing = true;
            typingInserts = !inserted.empty();
            typedEnd = position + inserted.size();
            removedAt = position;
        } else {
            newStep();
        }
        text.replace(position, removed, inserted);
    }

    void load(const std::string& loaded)
    {
        if (text.empty() && loaded.empty())
            return;
        replace(0, text.size(), loaded, false);
    }

    void stepBack(std::vector<std::string>& from, std::vector<std::string>& to)
    {
        to.push_back(text);
        text = from.back();
        from.pop_back();
        typing = false;
        stepStarted = false;
    }
};

// The wrap of the whole text, written from the rules as they read: a line
// takes the longest run of characters that fits (its trailing spaces not
// counted, its first character always fitting) and breaks after the last
// space or hyphen in it, if any, else after the run.
struct ReferenceWrap {
    const CharWidths& widths;
    double width;

    double advance(unsigned char c, double x) const
    {
        if (c == '\t' && widths.tabStop > 0)
            return (std::floor(x / widths.tabStop) + 1) * widths.tabStop - x;
        return widths.advance[c];
    }

    // The width of [from, to) without its trailing spaces, or 0 when
    // nothing but its first character counts.
    bool fits(const std::string& text, std::size_t from, std::size_t to) const
    {
        std::size_t last = to;
        while (last > from && text[last - 1] == ' ')
            --last;
        if (last <= from + 1)
            return true;
        double x = 0;
        for (std::size_t i = from; i < last; ++i)
            x += advance(static_cast<unsigned char>(text[i]), x);
        return x <= width;
    }

    std::vector<std::size_t> starts(const std::string& text) const
    {
        std::vector<std::size_t> starts{0};
        std::size_t start = 0;
        for (;;) {
            const std::size_t lf = text.find('\n', start);
            std::size_t contentEnd = lf == std::string::npos ? text.size() : lf;
            if (contentEnd > start && lf != std::string::npos && text[contentEnd - 1] == '\r')
                --contentEnd;
            if (fits(text, start, contentEnd)) {
                if (lf == std::string::npos)
                    return starts;
                start = lf + 1;
            } else {
                std::size_t longest = start + 1;
                while (longest < contentEnd && fits(text, start, longest + 1))
                    ++longest;
                std::size_t end = longest;
                for (std::size_t b = longest; b > start; --b)
                    if (text[b - 1] == ' ' || text[b - 1] == '-') {
                        end = b;
                        break;
                    }
                start = end;
            }
            starts.push_back(start);
        }
    }

    // What hangs past the width stands at it.
    double xOf(const std::string& text, std::size_t start, std::size_t offset) const
    {
        double x = 0;
        for (std::size_t i = start; i < offset; ++i)
            x += advance(static_cast<unsigned char>(text[i]), x);
        return std::min(x, width);
    }
};

std::size_t lineOf(const std::string& text, std::size_t offset)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

void checkDocument(const Document& document, const Model& model, Input& input)
{
    const std::string& text = model.text;
    check(document.size() == text.size(), "size differs");
    check(document.equals(text), "text differs");
    std::string spans;
    document.forEachSpan([&](std::string_view span) { spans += span; });
    check(spans == text, "spans differ");
    if (!text.empty()) {
        std::string other = text;
        other[input.below(other.size())] ^= 1;
        check(!document.equals(other), "a different text is equal");
        const std::size_t from = input.below(text.size());
        const std::size_t length = input.below(text.size() - from + 1);
        const charcount::Text slice = document.slice(from, length);
        check(std::string_view(slice) == std::string_view(text).substr(from, length), "slice differs");
        check(document.at(from) == text[from], "character differs");
    }
    check(document.canUndo() == !model.undo.empty(), "canUndo differs");
    check(document.canRedo() == !model.redo.empty(), "canRedo differs");

    const std::size_t lines = lineOf(text, text.size()) + 1;
    check(document.lineCount() == lines, "line count differs");
    const std::size_t offset = input.below(text.size() + 1);
    check(document.lineOf(offset) == lineOf(text, offset), "line of an offset differs");
    const std::size_t line = input.below(lines);
    std::size_t start = 0;
    for (std::size_t k = 0; k < line; ++k)
        start = text.find('\n', start) + 1;
    check(document.lineStart(line) == start, "line start differs");
}

void checkWrap(VisualLines& lines, const ReferenceWrap& reference, const std::string& text, Input& input)
{
    const std::vector<std::size_t> starts = reference.starts(text);
    const auto index = [&](std::size_t offset) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    };
    const auto nextOf = [&](std::size_t k) { return k + 1 < starts.size() ? starts[k + 1] : npos; };
    const auto contentEnd = [&](std::size_t k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        if (end > starts[k] && k + 1 < starts.size() && text[end - 1] == '\n')
            return end - 1 > starts[k] && text[end - 2] == '\r' ? end - 2 : end - 1;
        return end;
    };

    switch (input.byte() % 4) {
    case 0: { // a stretch of the wrap, walked forward and back: the whole of a short text
        constexpr std::size_t kStretch = 300;
        const std::size_t from = index(input.below(text.size() + 1));
        const std::size_t to = std::min(starts.size() - 1, from + kStretch);
        std::size_t start = lines.startOf(starts[from]);
        check(start == starts[from], "start of a line differs");
        for (std::size_t k = from; k < to; ++k) {
            start = lines.next(start);
            check(start == starts[k + 1], "walking forward differs from the wrap");
        }
        check(to + 1 < starts.size() || lines.next(start) == npos, "the last line has a next");
        for (std::size_t k = to; k > from; --k)
            check(lines.previous(starts[k]) == starts[k - 1], "walking back differs from the wrap");
        break;
    }
    default: { // a few lines around some offset
        const std::size_t offset = input.below(text.size() + 1);
        const std::size_t k = index(offset);
        check(lines.startOf(offset) == starts[k], "start of an offset differs");
        check(lines.next(starts[k]) == nextOf(k), "next line differs");
        check(lines.previous(starts[k]) == starts[k > 0 ? k - 1 : 0], "previous line differs");
        check(lines.contentEnd(starts[k]) == contentEnd(k), "content end differs");
        const std::size_t end = contentEnd(k);
        const std::size_t at = starts[k] + input.below(end - starts[k] + 1);
        check(lines.xOf(starts[k], at) == reference.xOf(text, starts[k], at), "x of an offset differs");
        const double x = static_cast<double>(input.below(64)) - 4;
        const std::size_t hit = lines.offsetAt(starts[k], x);
        const std::size_t last = nextOf(k) == end && end > starts[k] ? end - 1 : end;
        check(hit >= starts[k] && hit <= last, "offset at a point is off its line");
        const double distance = std::abs(x - reference.xOf(text, starts[k], hit));
        for (std::size_t o = starts[k]; o <= last; ++o)
            check(distance <= std::abs(x - reference.xOf(text, starts[k], o)), "offset at a point is not the closest");
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    CharWidths widths;
    for (std::size_t c = 0; c < widths.advance.size(); ++c)
        widths.advance[c] = static_cast<double>((c * 7 + setup) % 4); // some characters have no width
    widths.tabStop = setup % 3 == 0 ? 0 : 4;
    const double width = 1 + setup % 13;
    const ReferenceWrap reference{widths, width};

    Document document;
    Model model;
    VisualLines lines(document, widths, width);
    document.setChangeListener([&](const charcount::memo::Change& change) { lines.changed(change); });

    for (int steps = 0; !input.done() && steps < 200; ++steps) {
        const std::string& text = model.text;
        switch (input.byte() % 12) {
        case 0: case 1: { // an edit
            const std::size_t position = input.below(text.size() + 1);
            const std::size_t removed = input.below(text.size() - position + 1);
            const std::string inserted = input.text(12);
            document.replace(position, removed, inserted);
            model.replace(position, removed, inserted, false);
            break;
        }
        case 2: case 3: { // typing one character or a line break, over a selection now and then
            const std::size_t position = input.below(text.size() + 1);
            const std::size_t removed = input.byte() % 8 == 0 ? input.below(text.size() - position + 1) : 0;
            const std::uint8_t key = input.byte();
            const std::string typed = key % 5 == 0 ? "\r\n" : key % 5 == 1 ? " " : std::string(1, static_cast<char>('a' + key % 3));
            document.replace(position, removed, typed, EditKind::Typing);
            model.replace(position, removed, typed, true);
            break;
        }
        case 4: { // Backspace or Delete
            const std::size_t position = input.below(text.size() + 1);
            const std::size_t removed = std::min<std::size_t>(1 + input.byte() % 2, text.size() - position);
            document.replace(position, removed, {}, EditKind::Typing);
            model.replace(position, removed, {}, true);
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
        case 6: { // a load, large now and then
            std::string loaded = input.text(40);
            if (input.byte() == 0xFF) // large enough for buffers of its own
                for (std::size_t n = 70'000 + input.below(1000); loaded.size() < n;)
                    loaded += "ab cd-ef\r\n  \t gh ";
            document.load(charcount::Text(loaded));
            model.load(loaded);
            break;
        }
        case 7: case 8:
            if (!model.undo.empty()) {
                document.undo();
                model.stepBack(model.undo, model.redo);
            }
            break;
        case 9:
            if (!model.redo.empty()) {
                document.redo();
                model.stepBack(model.redo, model.undo);
            }
            break;
        case 10:
            if (input.byte() % 4 == 0) {
                document.clearHistory();
                model.undo.clear();
                model.redo.clear();
                model.typing = false;
                model.stepStarted = false;
            } else {
                lines.reset(widths, width);
            }
            break;
        default:
            break;
        }
        checkDocument(document, model, input);
        checkWrap(lines, reference, model.text, input);
    }
    return 0;
}
