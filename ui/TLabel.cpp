#include "TLabel.h"

#include "codepage/qt_code_page.h"
#include "memoarea/memo_glyphs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Tab stops as far apart as the text area's; in one line a Tab advances by
// that much wherever it stands.
constexpr double kTabAdvance = 80;

// A screen reader is told where characters are only this far into the
// caption, so that no question measures more of a long one.
constexpr std::size_t kPlacedCharacters = 1 << 16;

// The label to a screen reader: static text whose name and text are the
// caption as shown, its access-key markers taken out, read by characters,
// words or position like any other text.
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleLabel(TLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return shownText();
        return QAccessibleWidget::text(type);
    }

    // The label has no cursor and no selection.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

    QString text(int startOffset, int endOffset) const override
    {
        return shownText().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(shownText().size()); }

    // The caption is drawn on one line from the left of the contents, each
    // character by its advance.
    QRect characterRect(int offset) const override
    {
        QRect found;
        int index = 0;
        label().forEachPlaced([&](double x, double advance) {
            if (index++ < offset)
                return true;
            const QPoint origin = widget()->mapToGlobal(QPoint(0, 0));
            found =
                QRect(origin.x() + left(x), origin.y(), std::max(1, left(x + advance) - left(x)), widget()->height());
            return false;
        });
        return offset >= 0 ? found : QRect();
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = widget()->mapFromGlobal(point);
        if (local.y() < 0 || local.y() >= widget()->height())
            return -1;
        int found = -1;
        int index = 0;
        label().forEachPlaced([&](double x, double advance) {
            if (local.x() >= left(x) && local.x() < left(x) + std::max(1, left(x + advance) - left(x))) {
                found = index;
                return false;
            }
            ++index;
            return true;
        });
        return found;
    }

    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The pixel column where a character starts `x` from the left.
    static int left(double x) { return static_cast<int>(std::lround(x)); }
    const TLabel& label() const { return *static_cast<const TLabel*>(widget()); }
    QString shownText() const { return TLabel::withoutAccessKeyMarkers(label().text()); }
};

QAccessibleInterface* accessibleLabel(const QString& /*className*/, QObject* object)
{
    auto* label = qobject_cast<TLabel*>(object);
    return label != nullptr ? new AccessibleLabel(label) : nullptr;
}

} // namespace

TLabel::TLabel(QWidget* parent)
    : QWidget(parent)
{
    // As for every control with an accessible interface of its own: Qt keeps
    // one entry per factory however often it is installed.
    QAccessible::installFactory(&accessibleLabel);
}

void TLabel::SetCaption(const charcount::Text& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    prepareFont();
    measureCaption();
    resize(sizeHint());
    update();
}

void TLabel::measureCaption()
{
    width_ = 0;
    const double widest = QWIDGETSIZE_MAX;
    forEachShown([&](unsigned char /*code*/, double x, double advance, bool /*underlined*/) {
        width_ = static_cast<int>(std::min(widest, std::ceil(x + advance)));
        return width_ < QWIDGETSIZE_MAX;
    });
}

QString TLabel::text() const
{
    return charcount::codepage::toQString(caption_);
}

QSize TLabel::sizeHint() const
{
    // An empty caption is measured as a space, so the label keeps a height.
    const int width = caption_.empty() ? static_cast<int>(std::ceil(
                          QFontMetricsF(charcount::memoarea::drawingFont(font())).horizontalAdvance(QChar(u' '))))
                                       : width_;
    return {width, QFontMetrics(font()).height()};
}

QSize TLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TLabel::prepareFont()
{
    if (fontReady_)
        return;
    fontReady_ = true;
    font_ = charcount::memoarea::drawingFont(font());
    widths_ = charcount::memoarea::charWidthsOf(font_, 0);
    widths_.advance['\t'] = kTabAdvance;
    hexBoxCodes_ = charcount::memoarea::hexBoxCodesOf(font_);
}

void TLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The label keeps its size until the next caption, as it has it from
    // the stored layout until the first.
    if (event->type() == QEvent::FontChange) {
        fontReady_ = false;
        if (!caption_.empty()) {
            prepareFont();
            measureCaption();
        }
        update();
    }
}

template <class Visit>
void TLabel::forEachShown(Visit&& visit) const
{
    double x = 0;
    for (std::size_t i = 0; i < caption_.size(); ++i) {
        bool underlined = false;
        if (caption_[i] == '&') {
            if (++i == caption_.size())
                break;
            underlined = caption_[i] != '&';
        }
        const auto code = static_cast<unsigned char>(caption_[i]);
        const double advance = widths_.advance[code];
        if (!visit(code, x, advance, underlined))
            return;
        x += advance;
    }
}

void TLabel::forEachPlaced(const std::function<bool(double, double)>& visit) const
{
    std::size_t placed = 0;
    forEachShown([&](unsigned char /*code*/, double x, double advance, bool /*underlined*/) {
        return ++placed <= kPlacedCharacters && visit(x, advance);
    });
}

void TLabel::paintEvent(QPaintEvent* event)
{
    if (caption_.empty())
        return;
    prepareFont();
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font_);
    const double baseline = metrics.ascent();
    const double left = event->rect().left();
    const double right = event->rect().right() + 1;
    // Characters are drawn in runs between the marks, Tabs and underlined
    // ones, each run from where the advances put it.
    QString run;
    double runX = 0;
    auto flush = [&] {
        if (!run.isEmpty())
            painter.drawText(QPointF(runX, baseline), run);
        run.clear();
    };
    forEachShown([&](unsigned char code, double x, double advance, bool underlined) {
        if (x >= right)
            return false;
        if (x + advance <= left)
            return true;
        if (underlined || hexBoxCodes_[code] || code == '\t')
            flush();
        if (hexBoxCodes_[code]) {
            charcount::memoarea::drawControlMark(painter, font_, x, 0, height(), code);
        } else if (code != '\t') {
            if (run.isEmpty())
                runX = x;
            run += charcount::memoarea::glyphOf(code);
        }
        if (underlined) {
            flush();
            painter.fillRect(QRectF(x, baseline + metrics.underlinePos(), advance, std::max(1.0, metrics.lineWidth())),
                             painter.pen().color());
        }
        return true;
    });
    flush();
}

QString TLabel::withoutAccessKeyMarkers(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            ++i;
            if (i == caption.size())
                break;
        }
        shown += caption[i];
    }
    return shown;
}
