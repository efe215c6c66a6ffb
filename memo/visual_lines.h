#pragma once

#include "document.h"
#include "line_wrap.h"
#include "offset.h"
#include "start_run.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// Word wrap: how the text area breaks hard lines into the lines it shows,
// computed from the width of each of the 256 characters alone.
namespace charcount::memo {

// The advance of each character in the text area's font, and the distance
// between tab stops. A Tab advances to the next multiple of `tabStop`
// measured from the visual line's start (by advance['\t'] when tabStop is
// not positive); a line break (LF, and a CR before it) has no width, a CR
// on its own has its advance.
struct CharWidths {
    std::array<double, 256> advance{};
    double tabStop = 0;
};

// The lines the text area shows at one width. A hard line breaks after a
// space (a run of spaces stays at the end of the line it follows, and does
// not count toward the width), after a Tab or after a hyphen ('-'; the
// no-break space 0xA0 is no space here); a word longer than a line
// breaks after the last character that fits, and every line holds at least
// one character. Offsets of visual line starts are document offsets.
//
// What it finds is kept, so that going back over a long line (Ctrl+End and
// then up) wraps it once: the const queries fill that cache, as the
// document's line index is filled. Call changed() after every change of the
// document.
class VisualLines {
public:
    VisualLines(const Document& document, const CharWidths& widths, double width);
    VisualLines(const VisualLines&) = delete;
    VisualLines& operator=(const VisualLines&) = delete;

    // A new width or font: forgets everything found.
    void reset(const CharWidths& widths, double width);

    // The start of the visual line after the one that starts at `start`;
    // kNoOffset when it is the last. A text that ends with a line break ends
    // with an empty visual line starting at size().
    // REQUIRES: `start` is a visual line start.
    Offset next(Offset start) const;
    // The start of the visual line before; 0 for the first.
    Offset previous(Offset start) const;
    // The start of the visual line that holds `offset`: at a soft break the
    // offset belongs to the line it starts.
    Offset startOf(Offset offset) const;
    // Where the characters to draw of the line starting at `start` end:
    // before its CR LF, if it has one.
    Offset contentEnd(Offset start) const;

    // Horizontal place of `offset` on the line that starts at `start`,
    // from the line's left edge (an offset past contentEnd() counts as
    // contentEnd(); one past the width, among the spaces that hang there,
    // stands at the width); and the offset closest to `x` there. Each costs
    // what the characters up to the width cost. offsetAt() never
    // goes past contentEnd(), and on a line that ends at a soft break it
    // stops before the line's last character, since the offset of the break
    // belongs to the next line.
    double xOf(Offset start, Offset offset) const;
    Offset offsetAt(Offset start, double x) const;
    // The end of the characters of that line that start left of `x`: what
    // is drawn of it when `x` is the right edge.
    Offset endBefore(Offset start, double x) const;

    // Keeps what is known outside the change and re-wraps from a line or two
    // before it, stopping at the first line start after it that matches one
    // found before (or a few lines after it, forgetting what was found
    // beyond in the same hard line).
    void changed(const Change& change);

private:
    struct Place {
        std::size_t run;
        std::size_t index;
    };
    // The largest start kept that is at most `offset`.
    std::optional<Place> locate(Offset offset) const;
    bool isKept(Offset start) const;
    // Wraps on from the end of run `run` until a start past `offset` is kept
    // or the text ends; returns the start of the line holding `offset`.
    Offset extend(std::size_t run, Offset offset) const;
    Offset hardLineStart(Offset offset) const;
    // Whether an LF stands in [from, to).
    bool breaksLine(Offset from, Offset to) const;
    // The first hard line start at or after `offset`, or kNoOffset.
    // REQUIRES: offset <= size().
    Offset hardLineStartFrom(Offset offset) const;
    // Removes the starts kept in [from, to).
    void forget(Offset from, Offset to);
    // The repair of a change inside the run `run`, wrapping again from its
    // start at `index`, where the run is: whether the wrap met a start of
    // that run after the change, else nothing is changed.
    bool repairInPlace(const Change& change, std::size_t run, std::size_t index);

    const Document& document_;
    CharWidths widths_;
    double width_;
    mutable LineWrapper wrapper_;
    // Runs of consecutive visual line starts, in order, apart from each
    // other; each begins at a hard line start, so that every start kept has
    // the one before it kept too, back to its hard line's start.
    mutable std::vector<StartRun> runs_;
    // The start of the text's last visual line once a wrap has reached the
    // end, so that asking what follows a long last line wraps it only once.
    mutable Offset last_ = kNoOffset;
};

} // namespace charcount::memo
