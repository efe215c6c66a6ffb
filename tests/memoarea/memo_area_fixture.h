#pragma once

#include "shown_widget.h"

#include "memoarea/MemoArea.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

using charcount::memoarea::MemoArea;

// What the text area's test suites share: the area each test starts from,
// and data for the clipboard and drops.

// A clipboard's or a drop's data with no text at all.
inline QMimeData* withoutText()
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
    return mime;
}

// A suite's base: each test gets a new area, shown and focused, and an
// empty clipboard, so that nothing one test copied reaches the next.
class MemoAreaFixture : public QObject {
    Q_OBJECT
protected slots:
    void init()
    {
        area_ = std::make_unique<MemoArea>();
        QVERIFY(showFocused(*area_));
        QApplication::clipboard()->clear();
    }
    void cleanup() { area_.reset(); }

protected:
    std::unique_ptr<MemoArea> area_;
};
