#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "memoarea/qt_text.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TOpenDialog.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

#include <memory>
#include <optional>

using charcount::Text;

namespace {

// Under AddressSanitizer a failed allocation ends the process, so tests of
// running out of memory cannot run there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

QByteArray asBytes(const Text& t)
{
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

// "текст содержит " and " символов " in Windows-1251.
const QByteArray kTextContains("\xF2\xE5\xEA\xF1\xF2 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 ");
const QByteArray kCharacters(" \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 ");

QByteArray resultLine(int count, const QByteArray& needle)
{
    return kTextContains + QByteArray::number(count) + kCharacters + needle;
}

int scaled(int value, int textHeight)
{
    return (value * textHeight + 13 / 2) / 13;
}

QString nativeName(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray(path.c_str()));
#endif
}

// Answers the open-file dialog with `path` as if typed and confirmed.
std::function<void(QFileDialog&)> choose(const std::filesystem::path& path)
{
    return [name = nativeName(path)](QFileDialog& dialog) {
        dialog.selectFile(name);
        static_cast<QDialog&>(dialog).accept();
    };
}

} // namespace

class Unit1Test : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void createFormMakesTheFirstFormTheMainOne()
    {
        QVERIFY(Form1 == nullptr);
        Application->CreateForm(Form1);
        QVERIFY(Form1 != nullptr);
        QCOMPARE(Application->MainForm(), Form1);
        TForm1* second = nullptr;
        Application->CreateForm(second);
        QCOMPARE(Application->MainForm(), Form1);
    }

    void windowIsCaptionedForm1AtItsStoredPlaceAndOuterSize()
    {
        const int h = TForm::textHeightOf(form_->font());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
        // The offscreen platform has no frame: the outer size is the client's.
        QCOMPARE(form_->frameGeometry(), QRect(192, 115, scaled(550, h), scaled(475, h)));
        QCOMPARE(form_->windowType(), Qt::Window);
        QVERIFY(!(form_->windowFlags() & Qt::CustomizeWindowHint));
        QVERIFY(form_->minimumSize().width() < 100 && form_->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(form_->findChildren<QMenuBar*>().isEmpty());
    }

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
        QCOMPARE(control->geometry(), QRect(scaled(designed.x(), h), scaled(designed.y(), h),
                                            scaled(designed.width(), h), scaled(designed.height(), h)));
        QCOMPARE(control->font(), form_->font());
    }

    void theLabelStartsEmptyAtItsPlaceSizedAsASpace()
    {
        const int h = TForm::textHeightOf(form_->font());
        QVERIFY(form_->Label1->text().isEmpty());
        QCOMPARE(form_->Label1->pos(), QPoint(scaled(16, h), scaled(368, h)));
        QCOMPARE(form_->Label1->height(), h > 0 ? scaled(13, h) : 0);
    }

    void theFormFontIsMsSansSerifElevenPixelsAtNinetySixPixelsPerInch()
    {
        QCOMPARE(form_->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form_->font().pixelSize(), (11 * form_->logicalDpiY() + 48) / 96);
    }

    void fieldsAreTheComponentsCreatedInTheStoredOrder()
    {
        QStringList created;
        for (QObject* child : form_->widget()->children())
            created << child->objectName();
        QCOMPARE(created, QStringList({QStringLiteral("Label1"), QStringLiteral("Memo1"),
                                       QStringLiteral("Button1"), QStringLiteral("Button2"),
                                       QStringLiteral("Edit1"), QStringLiteral("OpenDialog1")}));
        QCOMPARE(form_->Memo1, form_->findChild<TMemo*>(QStringLiteral("Memo1")));
        QCOMPARE(form_->Button1, form_->findChild<TButton*>(QStringLiteral("Button1")));
        QCOMPARE(form_->Button2, form_->findChild<TButton*>(QStringLiteral("Button2")));
        QCOMPARE(form_->Edit1, form_->findChild<TEdit*>(QStringLiteral("Edit1")));
        QCOMPARE(form_->OpenDialog1, form_->findChild<TOpenDialog*>(QStringLiteral("OpenDialog1")));
        QCOMPARE(form_->Label1, form_->findChild<TLabel*>(QStringLiteral("Label1")));
        QCOMPARE(form_->Button1->text(), QString::fromUtf8("\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xB8\xD1\x82\xD1\x8C"));
        QCOMPARE(form_->Button2->text(), QString::fromUtf8("\xD0\x9F\xD0\xBE\xD0\xB4\xD1\x81\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD1\x82\xD1\x8C"));
    }

    void focusStartsInTheMemoAndTabCyclesThroughTheFourControls()
    {
        QCOMPARE(QApplication::focusWidget(), form_->Memo1);
        const QList<QWidget*> forward = {form_->Button1, form_->Button2, form_->Edit1, form_->Memo1};
        for (QWidget* next : forward) {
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
        form_->Button2->setFocus();
        QTest::keyClick(form_->Button2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("abc"));
    }

    void countEndToEndByKeysAndButton_data()
    {
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("typedNeedle");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("line break counts two") << QStringLiteral("a\na") << QStringLiteral("a")
                                               << resultLine(2, "a");
        QTest::newRow("small cyrillic a only") << QStringLiteral("\u0430\u0410a\u0430") << QStringLiteral("\u0430")
                                               << resultLine(2, "\xE0");
        QTest::newRow("two-character needle") << QStringLiteral("abab") << QStringLiteral("ab")
                                              << resultLine(0, "ab");
        QTest::newRow("empty needle") << QStringLiteral("abc") << QString() << resultLine(0, "");
        QTest::newRow("space") << QStringLiteral("a b c") << QStringLiteral(" ") << resultLine(2, " ");
        QTest::newRow("count of one") << QStringLiteral("x") << QStringLiteral("x") << resultLine(1, "x");
    }
    void countEndToEndByKeysAndButton()
    {
        QFETCH(QString, typedText);
        QFETCH(QString, typedNeedle);
        QFETCH(QByteArray, line);
        for (const QString& part : typedText.split(u'\n')) {
            if (part.data() != typedText.data())
                QTest::keyClick(form_->Memo1, Qt::Key_Return);
            typeText(form_->Memo1, part);
        }
        typeText(form_->Edit1, typedNeedle);
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), line);
        // Pressed again with nothing changed, it shows the same line.
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), line);
    }

    void theResultLineSizesTheLabelToOneLine()
    {
        typeText(form_->Memo1, QStringLiteral("aaa"));
        typeText(form_->Edit1, QStringLiteral("a"));
        form_->Button2->click();
        const QFontMetrics metrics(form_->font());
        QCOMPARE(form_->Label1->size(), metrics.size(Qt::TextSingleLine, form_->Label1->text()));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_->Label1);
        QCOMPARE(accessible->text(QAccessible::Name), form_->Label1->text());
    }

    void anAccessKeyInTheNeedleIsShownAsMarkedAndMovesNoFocus()
    {
        typeText(form_->Memo1, QStringLiteral("&b"));
        typeText(form_->Edit1, QStringLiteral("&b"));
        form_->Button2->click();
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), resultLine(0, "&b"));
        const QByteArray shown = resultLine(0, "b");
        QCOMPARE(QAccessible::queryAccessibleInterface(form_->Label1)->text(QAccessible::Name),
                 charcount::ui::toQString(std::string_view(shown.constData(), static_cast<std::size_t>(shown.size()))));
        form_->Memo1->setFocus();
        QTest::keyClick(form_->Memo1, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form_->Memo1);
    }

    void enterInTheInputFieldAndEscPressNoButton()
    {
        QSignalSpy load(form_->Button1, &QAbstractButton::clicked);
        QSignalSpy count(form_->Button2, &QAbstractButton::clicked);
        form_->Edit1->setFocus();
        QTest::keyClick(form_->Edit1, Qt::Key_Return);
        QTest::keyClick(form_->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(form_->Edit1, Qt::Key_Escape);
        QCOMPARE(load.count(), 0);
        QCOMPARE(count.count(), 0);
        QVERIFY(form_->Label1->text().isEmpty());
    }

    void theCountRunsUnderTheBusyPointer()
    {
        // The label is resized by the handler's last step, inside the count.
        struct ResizeSpy : QObject {
            std::optional<Qt::CursorShape> pointer;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Resize && QApplication::overrideCursor() != nullptr)
                    pointer = QApplication::overrideCursor()->shape();
                return false;
            }
        } duringCount;
        form_->Label1->installEventFilter(&duringCount);
        typeText(form_->Edit1, QStringLiteral("x"));
        form_->Button2->click();
        QCOMPARE(duringCount.pointer, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void loadEndToEndThroughTheDialog()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("text.txt"), QByteArray("a\nb\r\nc\x00tail", 11));
        bool busyWhileChoosing = true;
        std::optional<Qt::CursorShape> whileLoading;
        connect(form_->Memo1, &MemoArea::contentsChanged, this, [&] {
            if (const QCursor* cursor = QApplication::overrideCursor())
                whileLoading = cursor->shape();
        });
        const ModalCloser closer([&](QFileDialog& dialog) {
            busyWhileChoosing = QApplication::overrideCursor() != nullptr;
            choose(path)(dialog);
        });
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(closer.fileDialogs, 1);
        QVERIFY(closer.boxes.empty());
        QVERIFY(!busyWhileChoosing);
        QCOMPARE(whileLoading, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray("a\r\nb\r\nc"));
        QCOMPARE(form_->OpenDialog1->FileName(), path);

        form_->Edit1->setText(QStringLiteral("b"));
        form_->Button2->click();
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), resultLine(1, "b"));
    }

    void aCancelledDialogChangesNothingAndKeepsTheFileName()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("first.txt"), QByteArray("first"));
        {
            const ModalCloser closer(choose(path));
            form_->Button1->click();
        }
        typeText(form_->Memo1, QStringLiteral(" edited"));
        const ModalCloser closer; // rejects the dialog
        form_->Button1->click();
        QCOMPARE(closer.fileDialogs, 1);
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray(" editedfirst"));
        QCOMPARE(form_->OpenDialog1->FileName(), path);
    }

    void aMissingFileShowsTheOpenErrorAndTheProgramGoesOn()
    {
        TempFiles files;
        const auto missing = files.missing(QStringLiteral("missing.txt"));
        typeText(form_->Memo1, QStringLiteral("kept"));
        {
            const ModalCloser closer(choose(missing));
            form_->Button1->click();
            QCOMPARE(closer.boxes.size(), std::size_t{1});
            QCOMPARE(closer.boxes[0].caption, Application->title());
            QCOMPARE(closer.boxes[0].icon, QMessageBox::Critical);
#ifdef Q_OS_WIN
            // The reason is the system's text for the error, which Wine words
            // otherwise than Windows; the box ends it with a period.
            const QString named = QStringLiteral("Cannot open file \"%1\". ").arg(nativeName(missing));
            const QString& text = closer.boxes[0].text;
            QVERIFY2(text.startsWith(named) && text.size() > named.size() + 1 && text.endsWith(u'.'), qPrintable(text));
#else
            QCOMPARE(closer.boxes[0].text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                               .arg(nativeName(missing)));
#endif
        }
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // Both buttons work as before.
        typeText(form_->Edit1, QStringLiteral("e"));
        form_->Button2->click();
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), resultLine(1, "e"));
        const auto present = files.write(QStringLiteral("present.txt"), QByteArray("eee"));
        const ModalCloser closer(choose(present));
        form_->Button1->click();
        QVERIFY(closer.boxes.empty());
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray("eee"));
    }

    // The address space is limited with setrlimit, which Windows lacks.
#ifndef Q_OS_WIN
    void memoryExhaustedWhileLoadingIsShownAndLeavesTheWindowAsItWas()
    {
        if (kAddressSanitizer)
            QSKIP("AddressSanitizer ends the process when memory runs out instead of throwing");
        TempFiles files;
        // Within the memo's capacity, so that only memory can stop it.
        const qsizetype size = 96 * 1024 * 1024;
        static_assert(96 * 1024 * 1024 <= TMemo::Capacity);
        const auto path = files.write(QStringLiteral("large.txt"), QByteArray(size, 'x'));
        typeText(form_->Memo1, QStringLiteral("kept"));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        const ModalCloser closer(choose(path));
        {
            // Room for the box, not for the text.
            rlimit tight = saved;
            tight.rlim_cur = static_cast<rlim_t>(currentAddressSpace() + size / 2);
            QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
            form_->Button1->click();
            QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        }
        QCOMPARE(closer.boxes.size(), std::size_t{1});
        QCOMPARE(closer.boxes[0].text, QStringLiteral("Out of memory."));
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void theCountNeedsNoCopyOfTheText()
    {
        // It reads the memo's text in place: with no room left for a copy of
        // the text, the press still counts.
        TempFiles files;
        const QByteArray line = QByteArray(98, 'x') + "\r\n";
        const qsizetype size = 24 * 1024 * 1024 / line.size() * line.size();
        form_->Memo1->Lines().LoadFromFile(files.write(QStringLiteral("large.txt"), line.repeated(size / line.size())));
        typeText(form_->Edit1, QStringLiteral("x"));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        const ModalCloser closer;
        if (!kAddressSanitizer) {
            rlimit tight = saved;
            tight.rlim_cur = static_cast<rlim_t>(currentAddressSpace() + size / 2);
            QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        }
        form_->Button2->click();
        QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        QVERIFY(closer.boxes.empty());
        QCOMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), resultLine(static_cast<int>(size / line.size() * 98), "x"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
#endif

    void whenTheWindowIsSmallerThanItsControlsScrollBarsAppear()
    {
        const QRect memo = form_->Memo1->geometry();
        const QRect edit = form_->Edit1->geometry();
        form_->resize(300, 200);
        QTRY_VERIFY(form_->horizontalScrollBar()->isVisible());
        QVERIFY(form_->verticalScrollBar()->isVisible());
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
        QTRY_COMPARE(asBytes(charcount::ui::toText(form_->Label1->text())), resultLine(2, "z"));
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
        for (QObject* control : std::initializer_list<QObject*>{form_->Memo1, form_->Button1, form_->Button2,
                                                                 form_->Edit1, form_->Label1})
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
        process.start(xprop, {QStringLiteral("-id"), QString::number(form_->winId()),
                              QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
        QVERIFY(process.waitForFinished());
        const QString shown = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("WM_NAME(STRING) = \"Form1\"\n")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Form1\"\n")), qPrintable(shown));
    }

    void outerSizeIncludesTheWindowManagersFrame()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server with a window manager (tests/ui/with_window_manager.sh)");
        const bool framed = QTest::qWaitFor([&] { return form_->frameGeometry() != form_->geometry(); }, 3000);
        if (!framed)
            QSKIP("no window manager frames the window here");
        const int h = TForm::textHeightOf(form_->font());
        QTRY_COMPARE(form_->frameGeometry(), QRect(192, 115, scaled(550, h), scaled(475, h)));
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
        const QPoint from = memo->characterRect(1).center() - viewport->pos();
        const QPoint to = form_->Edit1->mapTo(form_.get(), form_->Edit1->rect().center());
        QWindow* window = form_->windowHandle();
        // The drag runs its own event loop from the move that starts it.
        QTimer::singleShot(50, this, [&] {
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to + QPoint(1, 0));
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, to);
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), viewport->mapToGlobal(from + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(form_->Edit1->text(), QStringLiteral("one"));
        QTest::qWait(100);
        QCOMPARE(asBytes(memo->Text()), lines);
    }

private:
#ifndef Q_OS_WIN
    static long long currentAddressSpace()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').constFirst().toLongLong() * 1024;
        }
        return 0;
    }
#endif

    std::unique_ptr<TForm1> form_;
};

CHARCOUNT_UI_TEST_MAIN(Unit1Test)
#include "unit1_test.moc"
