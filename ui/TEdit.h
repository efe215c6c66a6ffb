#pragma once

#include "core/text.h"

#include <QLineEdit>

// The one-line input field. Its text holds only characters that have a
// Windows-1251 code: any other becomes '?' as it enters, so that what the
// user sees is what is counted. It holds no line break: what enters keeps
// its text up to its first one.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    charcount::Text Text() const;

protected:
    // A drop whose text does not enter whole (its line breaks cut, its
    // characters without a code made '?') is taken as a copy, so that a
    // drag that moves text from elsewhere loses none of it there.
    void dropEvent(QDropEvent* event) override;
};
