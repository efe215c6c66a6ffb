#include "TLabel.h"

#include "qt_text.h"

#include <QPainter>
#include <QStyle>

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    // A needle such as "<b>" is text, never markup.
    setTextFormat(Qt::PlainText);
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
