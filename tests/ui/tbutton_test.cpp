/*
 * Presses one button by mouse, by space key, by accessibility action and by click(), and checks
 * that each way runs OnClick once with the button as sender, and that an exception thrown there
 * ends in an error box. QTest calls init() before and cleanup() after each data row, so a test
 * starts with a new button in an active window. press() turns the row's Press value into the input
 * itself.
 */
#include "modal_closer.h"
#include "test_main.h"

#include "ui/TButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

enum class Press { Mouse, Space, ScreenReader, Programmatic };

void press(TButton& button, Press how)
{
    switch (how) {
    case Press::Mouse:
        QTest::mouseClick(&button, Qt::LeftButton);
        break;
    case Press::Space:
        // Focus comes first, as a user would have it: the space key is meant for the focused
        // widget of the active window that init() waits for.
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        break;
    case Press::ScreenReader: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    case Press::Programmatic:
        button.click();
        break;
    }
}

} // namespace

class TButtonTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        button_ = std::make_unique<TButton>();
        button_->setText(QStringLiteral("Press"));
        button_->show();
        QVERIFY(QTest::qWaitForWindowActive(button_.get()));
    }
    // OnClick may still refer to locals of the test that has just returned, so the button goes
    // before the next test runs.
    void cleanup() { button_.reset(); }

    void everyWayOfPressingReachesOnClickWithTheButtonAsSender_data()
    {
        QTest::addColumn<Press>("how");
        QTest::newRow("mouse") << Press::Mouse;
        QTest::newRow("space") << Press::Space;
        QTest::newRow("screen reader") << Press::ScreenReader;
        QTest::newRow("click()") << Press::Programmatic;
    }
    void everyWayOfPressingReachesOnClickWithTheButtonAsSender()
    {
        QFETCH(Press, how);
        int presses = 0;
        TObject* sender = nullptr;
        button_->OnClick = [&](TObject* Sender) {
            ++presses;
            sender = Sender;
        };
        press(*button_, how);
        // A press may finish later, from the event loop, so the count is awaited rather than read
        // at once.
        QTRY_COMPARE(presses, 1);
        QCOMPARE(sender, button_.get());
    }

    void anErrorFromOnClickGoesToTheErrorBoxHoweverTheButtonIsPressed_data()
    {
        // QTest finds a data function by the test's name plus _data; this one fills its table with
        // the other test's four rows.
        everyWayOfPressingReachesOnClickWithTheButtonAsSender_data();
    }
    void anErrorFromOnClickGoesToTheErrorBoxHoweverTheButtonIsPressed()
    {
        QFETCH(Press, how);
        const ModalCloser closer;
        int presses = 0;
        button_->OnClick = [&](TObject*) {
            ++presses;
            // The first press gives the fixed text for bad_alloc, the second the exception's own
            // message with a full stop added: "Second" is shown as "Second."
            if (presses == 1)
                throw std::bad_alloc();
            throw std::runtime_error("Second");
        };
        press(*button_, how);
        QTRY_COMPARE(closer.boxes.size(), std::size_t{1});
        QCOMPARE(closer.boxes[0].text, QStringLiteral("Out of memory."));
        QCOMPARE(closer.boxes[0].caption, Application->title());
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Critical);
        // The program goes on: the same button works again.
        press(*button_, how);
        QTRY_COMPARE(closer.boxes.size(), std::size_t{2});
        QCOMPARE(closer.boxes[1].text, QStringLiteral("Second."));
        QCOMPARE(presses, 2);
    }

    void isNeitherADefaultNorAnAutoDefaultButton()
    {
        QVERIFY(!button_->isDefault());
        QVERIFY(!button_->autoDefault());
    }

    void aScreenReaderFindsTheButtonByItsCaption()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button_.get());
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Press"));
    }

private:
    std::unique_ptr<TButton> button_;
};

CHARCOUNT_UI_TEST_MAIN(TButtonTest)
#include "tbutton_test.moc"
