#include "TButton.h"

#include "TApplication.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    // clicked() is the one signal every way of pressing ends in.
    connect(this, &QAbstractButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    TApplication::Dispatch([this] {
        if (OnClick)
            OnClick(this);
    });
}
