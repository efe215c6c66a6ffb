#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// What an error box showed before the test closed it with its OK button.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// While it lives, answers every modal window the code under test opens, so
// that no modal loop blocks the test: message boxes are recorded and closed
// with OK; a file dialog is handed to `answerFileDialog`.
class ModalCloser : public QObject {
    Q_OBJECT
public:
    explicit ModalCloser(std::function<void(QFileDialog&)> answerFileDialog = {})
        : answerFileDialog_(std::move(answerFileDialog))
    {
        connect(&timer_, &QTimer::timeout, this, &ModalCloser::answer);
        timer_.start(5);
    }

    std::vector<ShownBox> boxes;
    int fileDialogs = 0;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
            ++fileDialogs;
            if (answerFileDialog_)
                answerFileDialog_(*dialog);
            else
                dialog->reject();
        }
    }

    std::function<void(QFileDialog&)> answerFileDialog_;
    QTimer timer_;
};
