#pragma once

#include "memo/visual_lines.h"

#include <QChar>
#include <QFont>
#include <QString>

#include <cstddef>
#include <string_view>

// How the text area shows each of the 256 characters: the glyph it draws
// and the advance it takes, from one table, so that what is drawn, where a
// click lands and where a line wraps agree to the pixel.
namespace charcount::ui {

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

// The advance of every glyph in `drawing` (a drawingFont()), and tab stops
// `tabStop` apart.
memo::CharWidths charWidthsOf(const QFont& drawing, double tabStop);

} // namespace charcount::ui
