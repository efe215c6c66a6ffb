#include "TEdit.h"

#include "TApplication.h"

#include <QFocusEvent>

TEdit::TEdit(QWidget* parent)
    : MemoArea(parent, charcount::memo::Document::kCapacity, Layout::OneLine)
{
    // An edit past the capacity is refused as in the memo, in the default
    // error box, after the event that asked for it.
    connect(
        this, &MemoArea::editRefused, this,
        [](const QString& message) {
            if (Application != nullptr)
                Application->showException(message);
        },
        Qt::QueuedConnection);
}

charcount::Text TEdit::Text() const
{
    return document().text();
}

QString TEdit::text() const
{
    return shownText(0, document().size());
}

void TEdit::setText(const QString& text)
{
    replace(0, document().size(), text);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    MemoArea::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        selectAll();
}
