#pragma once

#include "core/text.h"

#include <QLineEdit>

// The one-line input field. Its text holds only characters that have a
// Windows-1251 code: any other becomes '?' as it enters, so that what the
// user sees is what is counted.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    charcount::Text Text() const;
};
