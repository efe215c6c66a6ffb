#include "memo_glyphs.h"

#include "core/cp1251.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace charcount::memoarea {

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

// Built on the first call and shared from then on. The order of the steps matters: later ones
// override entries that earlier ones filled, so Tab, CR and LF first get a control picture and
// then a space.
const std::array<QChar, 256>& glyphTable()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> glyphs{};
        for (std::size_t code = 0; code < glyphs.size(); ++code)
            glyphs[code] = QChar(cp1251::toUnicode(static_cast<unsigned char>(code)));
        // The pictures follow the order of the codes, so 0x01 gives U+2401. 0x7F lies outside this
        // run and needs its own constant.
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

// Tab, CR and LF are left out, so they can never be given a hex mark.
bool isControl(std::size_t code)
{
    return (code < 0x20 && code != '\t' && code != '\r' && code != '\n') || code == 0x7F;
}

// The mark's digits: small enough that two fit in about a letter's room.
QFont markFont(const QFont& drawing)
{
    constexpr double kScale = 0.7;
    QFont small = drawing;
    // A font's size is set either in pixels or in points, and pixelSize() is -1 in the second
    // case, so the unit in use is the one scaled. Ten pixels become seven; the floor of 1 keeps
    // the size valid for a tiny font.
    if (drawing.pixelSize() > 0)
        small.setPixelSize(std::max(1, static_cast<int>(std::lround(drawing.pixelSize() * kScale))));
    else
        small.setPointSizeF(drawing.pointSizeF() * kScale);
    return small;
}

// Taking the widest of the sixteen digits gives every code's mark the same width, even in a
// proportional font.
double widestHexDigit(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    return widest;
}

// Around the two digits: a pixel of room and the box's line on each side,
// and a pixel apart from the characters beside it.
constexpr int kMarkFrame = 6;

} // namespace

QChar glyphOf(unsigned char code)
{
    return glyphTable()[code];
}

QString glyphsOf(std::string_view text)
{
    QString glyphs(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = glyphs.data();
    // The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
    // index.
    for (const char ch : text)
        *out++ = glyphTable()[static_cast<unsigned char>(ch)];
    return glyphs;
}

QFont drawingFont(const QFont& font)
{
    QFont drawing = font;
    drawing.setKerning(false);
    drawing.setStyleStrategy(QFont::StyleStrategy(drawing.styleStrategy() | QFont::PreferNoShaping));
    return drawing;
}

std::array<bool, 256> hexBoxCodesOf(const QFont& drawing)
{
    // The font's metrics answer for the fonts it falls back on too.
    const QFontMetricsF metrics(drawing);
    std::array<bool, 256> own{};
    for (std::size_t code = 0; code < own.size(); ++code)
        own[code] = isControl(code) && !metrics.inFontUcs4(glyphTable()[code].unicode());
    return own;
}

double controlMarkAdvance(const QFont& drawing)
{
    // Rounded up to whole pixels: a widest digit of 5.3 gives 10.6, then 11, and 17 with the
    // frame.
    return std::ceil(2 * widestHexDigit(QFontMetricsF(markFont(drawing)))) + kMarkFrame;
}

void drawControlMark(QPainter& painter, const QFont& drawing, double x, int top, int lineHeight, unsigned char code)
{
    const QFontMetricsF metrics(drawing);
    const QFont small = markFont(drawing);
    const QFontMetricsF smallMetrics(small);
    // As tall as a capital letter and a little more, on the line's baseline.
    const int left = static_cast<int>(x) + 1;
    const int right = static_cast<int>(x + controlMarkAdvance(drawing)) - 2;
    const int baseline = top + static_cast<int>(metrics.ascent());
    const int boxTop = std::max(top, baseline - static_cast<int>(std::ceil(metrics.capHeight())) - 2);
    const int boxBottom = std::min(top + lineHeight - 1, baseline + 1);
    const QPen pen = painter.pen();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(pen.color(), 0));
    painter.drawRect(QRect(QPoint(left, boxTop), QPoint(right - 1, boxBottom - 1)));
    painter.setFont(small);
    const QString digits = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    const double digitsLeft = (left + right + 1 - smallMetrics.horizontalAdvance(digits)) / 2;
    const double digitsBaseline = (boxTop + boxBottom + 1 + smallMetrics.capHeight()) / 2;
    painter.drawText(QPointF(digitsLeft, digitsBaseline), digits);
    painter.restore();
}

memo::CharWidths charWidthsOf(const QFont& drawing, double tabStop)
{
    const QFontMetricsF metrics(drawing);
    const std::array<bool, 256> own = hexBoxCodesOf(drawing);
    const double mark = controlMarkAdvance(drawing);
    memo::CharWidths widths;
    for (std::size_t code = 0; code < widths.advance.size(); ++code)
        widths.advance[code] = own[code] ? mark : metrics.horizontalAdvance(QString(glyphTable()[code]));
    widths.advance['\r'] = widths.advance['\n'] = 0;
    widths.advance['\t'] = 0;
    widths.tabStop = tabStop;
    return widths;
}

GlyphTables::GlyphTables(const QFont& font, double tabStop)
    : drawing_(drawingFont(font))
    , tabStop_(tabStop)
{
}

const GlyphTables::Line& GlyphTables::line() const
{
    if (!line_) {
        const QFontMetrics metrics(drawing_);
        line_ = Line{metrics.ascent(), metrics.height()};
    }
    return *line_;
}

const GlyphTables::Characters& GlyphTables::characters() const
{
    if (!characters_)
        characters_ = Characters{charWidthsOf(drawing_, tabStop_), hexBoxCodesOf(drawing_)};
    return *characters_;
}

} // namespace charcount::memoarea
