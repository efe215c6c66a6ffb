/*
 * Maps each code page byte to one glyph through a table built on first use and then shared. Both
 * the text to draw and the widths to lay it out by are looked up there, so a change to a table
 * entry moves both together. Widths hold only for the font they were measured in, so they must be
 * measured again when the drawing font changes.
 */
#include "memo_glyphs.h"

#include "core/cp1251.h"

#include <QFontMetricsF>

#include <array>

namespace charcount::ui {

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

const std::array<QChar, 256>& glyphTable()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> glyphs{};
        for (std::size_t code = 0; code < glyphs.size(); ++code)
            glyphs[code] = QChar(cp1251::toUnicode(static_cast<unsigned char>(code)));
        // Code 0x01, for example, becomes U+2401. Tab, CR and LF get a picture here too, which the
        // next statement replaces with a space, so the order matters.
        for (char16_t code = 0; code < 0x20; ++code)
            glyphs[code] = QChar(static_cast<char16_t>(kControlPictures + code));
        glyphs['\t'] = glyphs['\r'] = glyphs['\n'] = QChar(u' ');
        glyphs[0x7F] = QChar(kDeletePicture);
        glyphs[0x98] = QChar(QChar::ReplacementCharacter);
        glyphs[0xAD] = QChar(u'-');
        return glyphs;
    }();
    return table;
}

} // namespace

QChar glyphOf(unsigned char code)
{
    return glyphTable()[code];
}

QString glyphsOf(std::string_view text)
{
    QString glyphs(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = glyphs.data();
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (const char ch : text)
        *out++ = glyphTable()[static_cast<unsigned char>(ch)];
    return glyphs;
}

QFont drawingFont(const QFont& font)
{
    QFont drawing = font;
    drawing.setKerning(false);
    // The flag is added to the font's own strategy bits, which stay in force.
    drawing.setStyleStrategy(QFont::StyleStrategy(drawing.styleStrategy() | QFont::PreferNoShaping));
    return drawing;
}

memo::CharWidths charWidthsOf(const QFont& drawing, double tabStop)
{
    const QFontMetricsF metrics(drawing);
    memo::CharWidths widths;
    for (std::size_t code = 0; code < widths.advance.size(); ++code)
        widths.advance[code] = metrics.horizontalAdvance(QString(glyphTable()[code]));
    // The loop has measured these three as the space the table holds for them; zero replaces that
    // width.
    widths.advance['\r'] = widths.advance['\n'] = 0;
    widths.advance['\t'] = 0;
    widths.tabStop = tabStop;
    return widths;
}

} // namespace charcount::ui
