#include "TButton.h"

#include "TApplication.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    // clicked() is the one signal every way of pressing ends in.
    connect(this, &QAbstractButton::clicked, this, &TButton::dispatchClick);
}

void TButton::dispatchClick()
{
    TApplication::dispatch([this] {
        if (OnClick)
            OnClick(this);
    });
}
