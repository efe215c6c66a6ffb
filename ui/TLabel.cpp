#include "TLabel.h"

#include "memoarea/qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>

namespace {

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
    using QAccessibleWidget::text;

    int characterCount() const override { return static_cast<int>(shownText().size()); }

    // The caption is drawn on one line from the left of the contents.
    QRect characterRect(int offset) const override
    {
        const QString shown = shownText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(widget()->font());
        const QPoint origin = widget()->mapToGlobal(widget()->contentsRect().topLeft());
        return {origin.x() + metrics.horizontalAdvance(shown.left(offset)), origin.y(),
                metrics.horizontalAdvance(shown.at(offset)), metrics.height()};
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point))
                return offset;
        }
        return -1;
    }

    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString shownText() const { return TLabel::withoutAccessKeyMarkers(static_cast<const QLabel*>(widget())->text()); }
};

QAccessibleInterface* accessibleLabel(const QString& /*className*/, QObject* object)
{
    auto* label = qobject_cast<TLabel*>(object);
    return label != nullptr ? new AccessibleLabel(label) : nullptr;
}

} // namespace

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    // A needle such as "<b>" is text, never markup.
    setTextFormat(Qt::PlainText);
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleLabel);
        return true;
    }();
    (void)installed;
}

void TLabel::SetCaption(const charcount::Text& caption)
{
    const QString shown = charcount::ui::toQString(caption);
    if (shown == text())
        return;
    setText(shown);
    setAccessibleName(withoutAccessKeyMarkers(shown));
    resize(sizeHint());
}

QSize TLabel::sizeHint() const
{
    // An empty caption is measured as a space, so the label keeps a height.
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    return fontMetrics().size(kTextFlags, measured);
}

QSize TLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The style's own rule may hide underlines until Alt is held; the access
    // key of the caption is always shown underlined.
    style()->drawItemText(&painter, contentsRect(), kTextFlags, palette(), isEnabled(), text(),
                          foregroundRole());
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
