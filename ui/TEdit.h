#pragma once

#include "memoarea/MemoArea.h"

#include "core/text.h"

#include <QString>

// The one-line input field: the text area's one-line layout, holding its
// text as Windows-1251 bytes and laying out only what it shows, so that a
// line of any length is as quick here as in the memo. Its text holds only
// characters that have a Windows-1251 code: any other becomes '?' as it
// enters, so that what the user sees is what is counted. It holds no line
// break: what enters keeps its text up to its first one. It has no length
// limit of its own beyond the text area's capacity.
class TEdit : public charcount::memoarea::MemoArea {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    charcount::Text Text() const;

    // The text as shown, and a text set whole, as the program sets it.
    QString text() const;
    void setText(const QString& text);

protected:
    // The whole text is selected when the field gets the focus other than
    // by a click: by Tab, Shift+Tab or an access key.
    void focusInEvent(QFocusEvent* event) override;
};
