#pragma once

#include "filedialog/choose_file_to_open.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// A shown window to own the dialog, in a fresh current folder, asking as the
// window does: starting with the last choice, which a cancel keeps.
class DialogOwner {
public:
    // False when the folder or the window could not be made.
    bool show()
    {
        if (!work_.isValid() || !QDir::setCurrent(work_.path()))
            return false;
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(10, 10, 200, 150);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }
    void close() { window_.reset(); }

    bool execute()
    {
        const QString chosen = chooseFileToOpen(window_.get(), chosen_);
        if (chosen.isEmpty())
            return false;
        chosen_ = chosen;
        return true;
    }

    QWidget* window() const { return window_.get(); }
    const QTemporaryDir& work() const { return work_; }
    // The last path confirmed; empty before the first.
    const QString& chosen() const { return chosen_; }

private:
    QTemporaryDir work_;
    std::unique_ptr<QWidget> window_;
    QString chosen_;
};
