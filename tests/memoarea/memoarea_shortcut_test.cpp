// Which keys the text area takes before the application's shortcuts: every
// key of an edit it makes, whichever of its keys is pressed, on every
// platform; the other keys go to a shortcut on them. Run offscreen and on a
// real X server, whose platform binds other standard keys.
#include "qt_test_main.h"
#include "shown_widget.h"

#include "memoarea/MemoArea.h"

#include <QKeySequence>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using charcount::memoarea::MemoArea;

class MemoAreaShortcutTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { area_.reset(); }

    void theAreaTakesItsEditKeysBeforeAnApplicationShortcut_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("areaTakesIt");
        struct Row {
            const char* name;
            int key;
            int modifiers;
            bool areaTakesIt;
        };
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        // One row a case, as tables are laid out here.
        // clang-format off
        const Row rows[] = {
            {"Ctrl+Z", Qt::Key_Z, ctrl, true},
            {"Ctrl+Y", Qt::Key_Y, ctrl, true},
            {"Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, true},
            {"Ctrl+C", Qt::Key_C, ctrl, true},
            {"Ctrl+Insert", Qt::Key_Insert, ctrl, true},
            {"Ctrl+X", Qt::Key_X, ctrl, true},
            {"Shift+Delete", Qt::Key_Delete, shift, true},
            {"Ctrl+V", Qt::Key_V, ctrl, true},
            {"Shift+Insert", Qt::Key_Insert, shift, true},
            {"Ctrl+A", Qt::Key_A, ctrl, true},
            {"a typed letter", Qt::Key_K, 0, true},
            {"a typed capital", Qt::Key_K, shift, true},
            {"Alt and a letter", Qt::Key_K, Qt::AltModifier, false},
            {"Ctrl+Backspace", Qt::Key_Backspace, ctrl, false},
            {"Ctrl+Delete", Qt::Key_Delete, ctrl, false},
            {"Backspace", Qt::Key_Backspace, 0, false},
            {"Delete", Qt::Key_Delete, 0, false},
            {"Enter", Qt::Key_Return, 0, false},
            {"Shift+Enter", Qt::Key_Return, shift, false},
            {"Left", Qt::Key_Left, 0, false},
            {"Shift+Right", Qt::Key_Right, shift, false},
            {"Ctrl+Left", Qt::Key_Left, ctrl, false},
            {"Up", Qt::Key_Up, 0, false},
            {"Down", Qt::Key_Down, 0, false},
            {"Home", Qt::Key_Home, 0, false},
            {"Ctrl+End", Qt::Key_End, ctrl, false},
            {"PgUp", Qt::Key_PageUp, 0, false},
            {"PgDn", Qt::Key_PageDown, 0, false},
            {"Shift+F10", Qt::Key_F10, shift, false},
        };
        // clang-format on
        for (const bool oneLine : {false, true}) {
            for (const Row& row : rows) {
                QTest::addRow("%s in the %s", row.name, oneLine ? "one-line area" : "text area")
                    << oneLine << row.key << row.modifiers << row.areaTakesIt;
            }
        }
    }
    void theAreaTakesItsEditKeysBeforeAnApplicationShortcut()
    {
        QFETCH(bool, oneLine);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, areaTakesIt);
        area_ = std::make_unique<MemoArea>(nullptr, charcount::memo::Document::kCapacity,
                                           oneLine ? MemoArea::Layout::OneLine : MemoArea::Layout::Wrapped);
        QVERIFY(showFocused(*area_));
        QTest::keyClicks(area_.get(), QStringLiteral("one two"));
        QShortcut shortcut(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))), area_.get());
        shortcut.setContext(Qt::ApplicationShortcut);
        QSignalSpy activated(&shortcut, &QShortcut::activated);
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(activated.count(), areaTakesIt ? 0 : 1);
        if (!areaTakesIt) {
            QCOMPARE(area_->document().size(), MemoArea::Offset{7});
            QCOMPARE(area_->caret(), MemoArea::Offset{7});
        }
    }

private:
    std::unique_ptr<MemoArea> area_;
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaShortcutTest)
#include "memoarea_shortcut_test.moc"
