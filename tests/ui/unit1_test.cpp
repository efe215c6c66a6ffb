#include "form1_fixture.h"
#include "test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TOpenDialog.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

using charcount::Text;

// The window: its form and controls as the stored layout makes them, the
// focus, a screen reader's view, and the window system's frame, caption and
// drag and drop.
class Unit1Test : public Form1Fixture {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no test
    // sees the text, size or focus that another one left.
    void init() { showForm(); }
    void cleanup() { form_.reset(); }

    void createFormMakesTheFirstFormTheMainOne()
    {
        // The form shown by init() is held in form_ alone; the global Form1 stays null until
        // CreateForm() fills the pointer it is given.
        QVERIFY(Form1 == nullptr);
        Application->CreateForm(Form1);
        QVERIFY(Form1 != nullptr);
        QCOMPARE(Application->MainForm(), Form1);
        // A later form must not take over as the main one, even though it is created the same way.
        TForm1* second = nullptr;
        Application->CreateForm(second);
        QCOMPARE(Application->MainForm(), Form1);
    }

    void windowIsCaptionedForm1AtItsStoredPlaceAndOuterSize()
    {
        // The same height has to go into every scaled() call of a test: position and size are
        // compared exactly, and another height would give other pixels.
        const int h = TForm::textHeightOf(form_->font());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
        // The offscreen platform has no frame: the outer size is the client's.
        QCOMPARE(form_->frameGeometry(), QRect(192, 115, scaled(550, h), scaled(475, h)));
        QCOMPARE(form_->windowType(), Qt::Window);
        // Qt::CustomizeWindowHint would switch off the default title bar hints, and with them the
        // usual caption buttons.
        QVERIFY(!(form_->windowFlags() & Qt::CustomizeWindowHint));
        // A small minimum and Qt's largest maximum together mean that the user can resize the
        // window freely.
        QVERIFY(form_->minimumSize().width() < 100 && form_->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(form_->findChildren<QMenuBar*>().isEmpty());
    }

    // Qt Test pairs this table with the function of the same name without _data and runs that once
    // for each row.
    void controlsArePlacedAsTheStoredLayoutSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed");
        QTest::newRow("Memo1") << QStringLiteral("Memo1") << QRect(0, 0, 537, 321);
        QTest::newRow("Button1") << QStringLiteral("Button1") << QRect(8, 328, 97, 25);
        QTest::newRow("Button2") << QStringLiteral("Button2") << QRect(112, 328, 97, 25);
        QTest::newRow("Edit1") << QStringLiteral("Edit1") << QRect(240, 328, 121, 21);
    }

    void controlsArePlacedAsTheStoredLayoutSays()
    {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        const int h = TForm::textHeightOf(form_->font());
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Position and size are scaled separately. Scaling the right and bottom edges instead
        // could differ by a pixel through rounding.
        QCOMPARE(control->geometry(), QRect(scaled(designed.x(), h), scaled(designed.y(), h),
                                            scaled(designed.width(), h), scaled(designed.height(), h)));
        QCOMPARE(control->font(), form_->font());
    }

    void theLabelStartsEmptyAtItsPlaceSizedAsASpace()
    {
        const int h = TForm::textHeightOf(form_->font());
        QVERIFY(form_->Label1->text().isEmpty());
        QCOMPARE(form_->Label1->pos(), QPoint(scaled(16, h), scaled(368, h)));
        // If the font reports no text height, the label is expected to have no height either,
        // instead of a scaled 13.
        QCOMPARE(form_->Label1->height(), h > 0 ? scaled(13, h) : 0);
    }

    void theFormFontIsMsSansSerifElevenPixelsAtNinetySixPixelsPerInch()
    {
        QCOMPARE(form_->font().family(), QStringLiteral("MS Sans Serif"));
        // Adding 48, half of 96, rounds to the nearest pixel: 96 dots per inch give 11, 120 give
        // 14 (from 13.75) and 144 give 17 (from 16.5).
        QCOMPARE(form_->font().pixelSize(), (11 * form_->logicalDpiY() + 48) / 96);
    }

    // Windows has "MS Sans Serif" only as a bitmap font, and Wine has no font
    // of the name its boxes ask for: both are drawn by a sans-serif that
    // Windows or Wine has, the form's at the stored text height.
    void onWindowsTheFormAndItsBoxesAreSansSerifTheFormAtTheStoredTextHeight()
    {
        if (QGuiApplication::platformName() != u"windows")
            QSKIP("needs the windows platform and the system's fonts (under Wine, on a display)");
        const QStringList sansSerif = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                       QStringLiteral("DejaVu Sans")};
        const QString formFamily = QFontInfo(form_->font()).family();
        QVERIFY2(sansSerif.contains(formFamily), qPrintable(formFamily));
        QCOMPARE(TForm::textHeightOf(form_->font()), 13);
        // Windows 10 and 11 give their boxes Segoe UI.
        const QString boxFamily = QFontInfo(QMessageBox().font()).family();
        QVERIFY2(sansSerif.contains(boxFamily) || boxFamily == u"Segoe UI", qPrintable(boxFamily));
    }

    void fieldsAreTheComponentsCreatedInTheStoredOrder()
    {
        QStringList created;
        for (QObject* child : form_->widget()->children())
            created << child->objectName();
        QCOMPARE(created,
                 QStringList({QStringLiteral("Label1"), QStringLiteral("Memo1"), QStringLiteral("Button1"),
                              QStringLiteral("Button2"), QStringLiteral("Edit1"), QStringLiteral("OpenDialog1")}));
        QCOMPARE(form_->Memo1, form_->findChild<TMemo*>(QStringLiteral("Memo1")));
        QCOMPARE(form_->Button1, form_->findChild<TButton*>(QStringLiteral("Button1")));
        QCOMPARE(form_->Button2, form_->findChild<TButton*>(QStringLiteral("Button2")));
        QCOMPARE(form_->Edit1, form_->findChild<TEdit*>(QStringLiteral("Edit1")));
        QCOMPARE(form_->OpenDialog1, form_->findChild<TOpenDialog*>(QStringLiteral("OpenDialog1")));
        QCOMPARE(form_->Label1, form_->findChild<TLabel*>(QStringLiteral("Label1")));
        QCOMPARE(form_->Button1->text(),
                 QString::fromUtf8("\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xB8\xD1\x82\xD1\x8C"));
        QCOMPARE(form_->Button2->text(),
                 QString::fromUtf8("\xD0\x9F\xD0\xBE\xD0\xB4\xD1\x81\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD1\x82\xD1\x8C"));
    }

    void focusStartsInTheMemoAndTabCyclesThroughTheFourControls()
    {
        QCOMPARE(QApplication::focusWidget(), form_->Memo1);
        // The list leaves out the starting control and ends with it, so the last step proves that
        // the cycle closes.
        const QList<QWidget*> forward = {form_->Button1, form_->Button2, form_->Edit1, form_->Memo1};
        for (QWidget* next : forward) {
            // The key goes to whatever has the focus now, so each step starts where the previous
            // one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        const QList<QWidget*> backward = {form_->Edit1, form_->Button2, form_->Button1, form_->Memo1};
        for (QWidget* next : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Tab in the memo moved the focus and inserted nothing.
        QVERIFY(form_->Memo1->Text().empty());
    }

    void theInputFieldsWholeTextIsSelectedWhenTabbedInto()
    {
        form_->Edit1->setText(QStringLiteral("abc"));
        // Button2 comes just before Edit1 in the tab order, so a single Tab enters the field by
        // keyboard. Setting the focus directly would not test that.
        form_->Button2->setFocus();
        QTest::keyClick(form_->Button2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("abc"));
    }

    void whenTheWindowIsSmallerThanItsControlsScrollBarsAppear()
    {
        const QRect memo = form_->Memo1->geometry();
        const QRect edit = form_->Edit1->geometry();
        form_->resize(300, 200);
        // The first bar is awaited because the resize may be handled after resize() returns.
        QTRY_VERIFY(form_->horizontalScrollBar()->isVisible());
        QVERIFY(form_->verticalScrollBar()->isVisible());
        // The controls keep their geometry while the window shrinks and grows: they are scrolled
        // to, not laid out again.
        QCOMPARE(form_->Memo1->geometry(), memo);
        QCOMPARE(form_->Edit1->geometry(), edit);
        form_->resize(800, 600);
        QTRY_VERIFY(!form_->horizontalScrollBar()->isVisible());
        QVERIFY(!form_->verticalScrollBar()->isVisible());
        QCOMPARE(form_->Memo1->geometry(), memo);
        QCOMPARE(form_->Edit1->geometry(), edit);
    }

    void aScreenReaderReachesEveryControl()
    {
        auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(form_->Memo1), QString::fromUtf8("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"));
        QCOMPARE(name(form_->Edit1), QString::fromUtf8("\xD0\xA1\xD0\xB8\xD0\xBC\xD0\xB2\xD0\xBE\xD0\xBB"));
        QCOMPARE(name(form_->Button1), form_->Button1->text());
        QCOMPARE(name(form_->Button2), form_->Button2->text());

        // Its press action counts, as a click would.
        typeText(form_->Memo1, QStringLiteral("zz"));
        typeText(form_->Edit1, QStringLiteral("z"));
        QAccessible::queryAccessibleInterface(form_->Button2)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), resultLine(2, "z"));
    }

    // The window came to a screen reader as a filler named Form1.
    void aScreenReaderFindsTheWindowAndEveryControlInIt()
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));
        QList<QObject*> reached;
        QList<QAccessibleInterface*> pending{window};
        while (!pending.isEmpty()) {
            QAccessibleInterface* next = pending.takeFirst();
            for (int i = 0; i < next->childCount(); ++i) {
                if (QAccessibleInterface* child = next->child(i)) {
                    reached << child->object();
                    pending << child;
                }
            }
        }
        for (QObject* control :
             std::initializer_list<QObject*>{form_->Memo1, form_->Button1, form_->Button2, form_->Edit1, form_->Label1})
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
    }

    void windowCaptionOnTheDisplayIsExactlyForm1()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        if (xprop.isEmpty())
            QSKIP("needs xprop (x11-utils)");
        QProcess process;
        process.start(xprop, {QStringLiteral("-id"), QString::number(form_->winId()), QStringLiteral("WM_NAME"),
                              QStringLiteral("_NET_WM_NAME")});
        QVERIFY(process.waitForFinished());
        const QString shown = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("WM_NAME(STRING) = \"Form1\"\n")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Form1\"\n")), qPrintable(shown));
    }

    void outerSizeIncludesTheWindowManagersFrame()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server with a window manager (tests/ui/with_window_manager.sh)");
        // A window manager adds its frame some time after the window is shown. Up to three seconds
        // are allowed before its absence counts as having none.
        const bool framed = QTest::qWaitFor([&] { return form_->frameGeometry() != form_->geometry(); }, 3000);
        if (!framed)
            QSKIP("no window manager frames the window here");
        const int h = TForm::textHeightOf(form_->font());
        QTRY_COMPARE(form_->frameGeometry(), QRect(192, 115, scaled(550, h), scaled(475, h)));
        // The stored height is that of the frame, so the client area inside must come out lower
        // than it.
        QVERIFY(form_->size().height() < scaled(475, h));
    }

    // Three lines dragged onto Edit1, which keeps the first, were all gone
    // from Memo1.
    void linesDraggedFromMemo1OntoEdit1StayInMemo1()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a drag and drop of a window system (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        TMemo* memo = form_->Memo1;
        const QByteArray lines("one\r\ntwo\r\nthree");
        memo->load(Text(lines.constData(), static_cast<std::size_t>(lines.size())));
        memo->selectAll();
        QWidget* viewport = memo->viewport();
        // characterRect() answers in the memo's coordinates, while the press goes to the viewport,
        // so the viewport's position is taken off again. Offset 1 lies inside the selection, which
        // makes the press the start of a drag.
        const QPoint from = memo->characterRect(1).center() - viewport->pos();
        // The later events are sent to the window, so the target is expressed in the form's
        // coordinates.
        const QPoint to = form_->Edit1->mapTo(form_.get(), form_->Edit1->rect().center());
        QWindow* window = form_->windowHandle();
        // The drag runs its own event loop from the move that starts it.
        QTimer::singleShot(50, this, [&] {
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to + QPoint(1, 0));
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to);
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Built by hand so that it reports the left button as held during the move. The 30 pixels
        // exceed Qt's default drag start distance of 10.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), viewport->mapToGlobal(from + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(form_->Edit1->text(), QStringLiteral("one"));
        // Leaves time for a late removal of the dragged text, which a check right after the drop
        // would miss.
        QTest::qWait(100);
        QCOMPARE(asBytes(memo->Text()), lines);
    }
};

CHARCOUNT_UI_TEST_MAIN(Unit1Test)
#include "unit1_test.moc"
