#pragma once

#include "codepage/qt_code_page.h"
#include "memoarea/memo_glyphs.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

#include <cmath>

// The size of a label showing `shown` on one line, as the text area measures
// text: each character by its advance in the font as the text area draws it
// (no kerning, no shaping), the sum rounded up; and the font's line height.
inline QSize captionSize(const QFont& font, const QString& shown)
{
    const charcount::memo::CharWidths widths =
        charcount::memoarea::charWidthsOf(charcount::memoarea::drawingFont(font), 0);
    double width = 0;
    for (const char c : charcount::codepage::toText(shown))
        width += widths.advance[static_cast<unsigned char>(c)];
    return {static_cast<int>(std::ceil(width)), QFontMetrics(font).height()};
}
