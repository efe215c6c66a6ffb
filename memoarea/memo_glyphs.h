#pragma once

#include "screen_lines.h"

#include "memo/visual_lines.h"

#include <QChar>
#include <QFont>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class QPainter;

// How the text area shows each of the 256 characters: the glyph it draws
// and the advance it takes, from one table, so that what is drawn, where a
// click lands and where a line wraps agree to the pixel.
namespace charcount::memoarea {

// The character drawn for `code`: its own, except for characters that
// would draw nothing or take no room: a control shows its symbol from the
// Control Pictures block, 0x98 (no character in the code page) the
// replacement character, and the soft hyphen a hyphen. Tab, CR and LF
// draw nothing.
QChar glyphOf(unsigned char code);

// The glyphs of a piece of text with no Tab, CR or LF in it.
QString glyphsOf(std::string_view text);

// `font` as the text area draws with it: without kerning and shaping, so
// that every character advances by its own width alone.
QFont drawingFont(const QFont& font);

// The control characters whose symbol neither `drawing` (a drawingFont())
// nor a font it falls back on has, as on a desktop with the usual fonts
// alone: each is drawn as a mark of its own instead, its code's two hex
// digits in a small box, so that every control character shows and no two
// look alike.
std::array<bool, 256> hexBoxCodesOf(const QFont& drawing);

// The advance of such a mark in `drawing`, the same for every code.
double controlMarkAdvance(const QFont& drawing);

// Draws the mark of `code` in the pen's colour, in the cell of
// controlMarkAdvance() from `x` of a line `lineHeight` high at `top`.
void drawControlMark(QPainter& painter, const QFont& drawing, double x, int top, int lineHeight, unsigned char code);

// The advance of every character in `drawing` (a drawingFont()): its glyph's,
// or a mark's where hexBoxCodesOf() says; and tab stops `tabStop` apart.
memo::CharWidths charWidthsOf(const QFont& drawing, double tabStop);

// A font's tables for drawing and measuring the 256 characters, each
// computed when first asked for and then kept: the line's ascent and height
// (the font's metrics) apart from the advances and the hex boxes (a lookup of
// every character in the font and those it falls back on), which a text
// area or label without text never needs.
class GlyphTables final : public LineFont {
public:
    // Tables of drawingFont(font), tab stops `tabStop` apart.
    GlyphTables(const QFont& font, double tabStop);

    const QFont& drawing() const { return drawing_; }
    int ascent() const { return line().ascent; }
    int lineHeight() const override { return line().height; }
    const memo::CharWidths& widths() const override { return characters().widths; }
    const std::array<bool, 256>& hexBoxCodes() const { return characters().hexBoxCodes; }

private:
    struct Line {
        int ascent;
        int height;
    };
    struct Characters {
        memo::CharWidths widths;
        std::array<bool, 256> hexBoxCodes;
    };
    const Line& line() const;
    const Characters& characters() const;

    QFont drawing_;
    double tabStop_;
    mutable std::optional<Line> line_;
    mutable std::optional<Characters> characters_;
};

} // namespace charcount::memoarea
