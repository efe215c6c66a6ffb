#pragma once

#include "shown_widget.h"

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
        QVERIFY(showFocused(*memo_));
    }

    std::unique_ptr<TMemo> memo_;
};
