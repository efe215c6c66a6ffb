#pragma once

#include "ui/TMemo.h"

#include <QObject>
#include <QTest>

#include <memory>

// A test object whose every test starts with a fresh memo, shown, active and
// with the focus.
class MemoFixture : public QObject {
    Q_OBJECT
protected:
    void showMemo()
    {
        memo_ = std::make_unique<TMemo>();
        memo_->resize(537, 321);
        memo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
        memo_->activateWindow();
        memo_->setFocus();
    }

    std::unique_ptr<TMemo> memo_;
};
