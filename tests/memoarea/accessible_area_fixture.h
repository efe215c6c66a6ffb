#pragma once

#include "memo_area_fixture.h"
#include "screen_reader.h"

#include "memoarea/MemoArea.h"

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QTest>

#include <memory>
#include <vector>

// What the suites of the text area's accessible interface share: the events
// a screen reader would be sent, recorded, and the area with its interfaces.

// What an update event told, in the terms the reader gets it.
struct Told {
    QAccessible::Event type;
    int position = -1;
    QString removed;
    QString inserted;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool operator==(const Told&) const = default;
};

inline std::vector<Told>& told()
{
    static std::vector<Told> events;
    return events;
}

inline void record(QAccessibleEvent* event)
{
    Told t{event->type(), -1, {}, {}, -1, -1};
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        t.position = e->changePosition();
        t.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        t.position = e->changePosition();
        t.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        t.position = e->changePosition();
        t.removed = e->textRemoved();
        t.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextCaretMoved:
        t.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        t.selectionStart = e->selectionStart();
        t.selectionEnd = e->selectionEnd();
        break;
    }
    default:
        return;
    }
    told().push_back(t);
}

// A suite's base: accessibility on, as a screen reader's arrival turns it
// on, and for each test a new area, shown and focused, with its text and
// editable-text interfaces and nothing told yet.
class AccessibleAreaFixture : public QObject {
    Q_OBJECT
protected slots:
    void initTestCase()
    {
        // An update handler stands in for the platform's bridge: what it
        // gets is what a screen reader would be sent.
        QAccessible::installUpdateHandler(record);
        QVERIFY(charcount::test_support::setScreenReaderListening(true));
        QVERIFY(QAccessible::isActive());
    }

    void init()
    {
        area_ = std::make_unique<MemoArea>();
        QVERIFY(showFocused(*area_));
        accessible_ = QAccessible::queryAccessibleInterface(area_.get());
        QVERIFY(accessible_ != nullptr);
        text_ = accessible_->textInterface();
        editable_ = accessible_->editableTextInterface();
        QVERIFY(text_ != nullptr);
        QVERIFY(editable_ != nullptr);
        told().clear();
    }

    void cleanup()
    {
        area_.reset();
        told().clear();
    }

protected:
    std::unique_ptr<MemoArea> area_;
    QAccessibleInterface* accessible_ = nullptr;
    QAccessibleTextInterface* text_ = nullptr;
    QAccessibleEditableTextInterface* editable_ = nullptr;
};
