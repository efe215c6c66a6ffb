#pragma once

#include <QObject>
#include <QPushButton>

#include <functional>

using TObject = QObject;
// An event handler: it receives the control that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A push button whose every press (mouse, Space, a screen reader's press
// action, click()) reaches OnClick through the application's error guard.
// Neither a default nor a cancel button: Enter and Esc press no button.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    TNotifyEvent OnClick;

private:
    void dispatchClick();
};
