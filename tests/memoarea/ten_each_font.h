#pragma once

#include "memoarea/screen_lines.h"

#include "memo/visual_lines.h"

// A font for the lines on screen with no font behind it: every character 10
// wide and lines 10 high, so that a viewport 50 wide inside its margins holds
// 5 characters a line. It counts how often the lines ask for the advances.
class TenEach final : public charcount::memoarea::LineFont {
public:
    static constexpr int kLineHeight = 10;

    TenEach() { widths_.advance.fill(10); }
    int lineHeight() const override { return kLineHeight; }
    const charcount::memo::CharWidths& widths() const override
    {
        ++widthsAsked;
        return widths_;
    }

    mutable int widthsAsked = 0;

private:
    charcount::memo::CharWidths widths_;
};
