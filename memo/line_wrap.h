#pragma once

#include "document.h"
#include "offset.h"

#include <string_view>

// The greedy wrap of one visual line at a time, over the document's stored
// spans.
namespace charcount::memo {

struct CharWidths;

class LineWrapper {
public:
    LineWrapper(const Document& document, const CharWidths& widths, double width);

    // The start of the visual line after the one that starts at `start`, or
    // kNoOffset when that is the text's last. REQUIRES: `start` is a visual
    // line start.
    Offset next(Offset start);

    // The advance of the character `c` drawn at `x` from the line's start.
    double advance(unsigned char c, double x) const;

    // Forget the span kept from the last call; needed after every change.
    void forgetSpan() { span_ = {}; }

private:
    // The stored span from `offset` on, taken from the one kept since the
    // last call where that holds `offset`. REQUIRES: offset < size().
    std::string_view spanFrom(Offset offset);

    const Document* document_;
    const CharWidths* widths_;
    double width_;
    Offset spanStart_ = 0;
    std::string_view span_;
};

} // namespace charcount::memo
