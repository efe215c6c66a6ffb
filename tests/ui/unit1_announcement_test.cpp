// Each press of «Подсчитать» tells a screen reader the result line, once,
// also when the line is the same as before, however the button is pressed,
// and leaves what the window shows as it was.
#include "form1_fixture.h"
#include "screen_reader.h"
#include "test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <vector>

namespace {

struct Told {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString value;
};

std::vector<Told>& told()
{
    static std::vector<Told> events;
    return events;
}

// Stands in for the platform's bridge: what it gets is what a screen reader
// would be sent. Only what could carry the line is kept.
void record(QAccessibleEvent* event)
{
    QAccessibleInterface* source = event->accessibleInterface();
    if (source == nullptr)
        return;
    if (event->type() == QAccessible::ObjectShow)
        told().push_back({event->type(), source->role(), source->text(QAccessible::Name), {}});
    else if (event->type() == QAccessible::ValueChanged)
        told().push_back({event->type(), source->role(), source->text(QAccessible::Name),
                          static_cast<QAccessibleValueChangeEvent*>(event)->value().toString()});
}

enum class Press { SpaceOnTheButton, MouseClick, PressAction };

#ifdef Q_OS_WIN
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

} // namespace

Q_DECLARE_METATYPE(Press)

class Unit1AnnouncementTest : public Form1Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(record);
        QVERIFY(charcount::test_support::setScreenReaderListening(true));
        QVERIFY(QAccessible::isActive());
    }
    void init() { showForm(); }
    void cleanup() { form_.reset(); }

    void eachPressTellsTheResultLineOnce_data()
    {
        QTest::addColumn<Press>("press");
        QTest::newRow("Space on the focused button") << Press::SpaceOnTheButton;
        QTest::newRow("a mouse click") << Press::MouseClick;
        QTest::newRow("the press action, the focus elsewhere") << Press::PressAction;
    }
    void eachPressTellsTheResultLineOnce()
    {
        QFETCH(Press, press);
        typeText(form_->Memo1, QStringLiteral("xox"));
        typeText(form_->Edit1, QStringLiteral("o"));
        const QString line = charcount::codepage::toQString(std::string(resultLine(1, "o").constData()));
        const auto pressOnce = [&] {
            switch (press) {
            case Press::SpaceOnTheButton:
                form_->Button2->setFocus();
                QTest::keyClick(form_->Button2, Qt::Key_Space);
                break;
            case Press::MouseClick:
                QTest::mouseClick(form_->Button2, Qt::LeftButton);
                break;
            case Press::PressAction:
                QAccessible::queryAccessibleInterface(form_->Button2)
                    ->actionInterface()
                    ->doAction(QAccessibleActionInterface::pressAction());
                break;
            }
        };
        const auto notifications = [] {
            std::vector<QString> names;
            for (const Told& event : told())
                if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification)
                    names.push_back(event.name);
            return names;
        };
        told().clear();
        // The press action clicks as the mouse does, a moment later.
        pressOnce();
        QTRY_COMPARE(notifications().size(), std::size_t{1});
        pressOnce();
        QTRY_COMPARE(notifications().size(), std::size_t{2});
        QTest::qWait(200);
        QCOMPARE(form_->Label1->text(), line);

        // On the accessibility bus: a notification shown, named with the
        // line, once a press.
        QCOMPARE(notifications(), (std::vector<QString>{line, line}));
#ifdef Q_OS_WIN
        // Through UI Automation: the label's value changed to the line,
        // which Qt raises as a notification, once a press.
        std::vector<QString> changes;
        for (const Told& event : told())
            if (event.type == QAccessible::ValueChanged && event.name == line)
                changes.push_back(event.value);
        QCOMPARE(changes, (std::vector<QString>{line, line}));
#endif
        // The label itself stays what it was: its caption, a label.
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form_->Label1);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), line);
    }

    // A reader would skip the counted character when it has nothing to say:
    // it is told as the symbol that names it, as the text area gives it.
    void aCharacterWithNothingToSayIsToldAsItsSymbol()
    {
        // Pasted: no key types it.
        const auto paste = [](QWidget* into, const QString& text) {
            QApplication::clipboard()->setText(text);
            into->setFocus();
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
        };
        paste(form_->Memo1, QStringLiteral("a\u0098"));
        paste(form_->Edit1, QStringLiteral("\u0098"));
        told().clear();
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(form_->Label1->text(), charcount::codepage::toQString(std::string(resultLine(1, "\x98").constData())));
        QCOMPARE(told().size(), std::size_t{1} + (kWindows ? 1 : 0));
        QCOMPARE(told().front().role, QAccessible::Notification);
        QCOMPARE(told().front().name, charcount::codepage::toQString(std::string(resultLine(1, "").constData()))
                                          + QChar(QChar::ReplacementCharacter));
    }
};

CHARCOUNT_UI_TEST_MAIN(Unit1AnnouncementTest)
#include "unit1_announcement_test.moc"
