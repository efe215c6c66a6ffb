#include "form1_fixture.h"
#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TOpenDialog.h"

#include <QFile>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

#include <optional>

using charcount::Text;

// The load: Button1 asks for a file and puts its content into Memo1, or
// shows why it could not.
class Unit1LoadTest : public Form1Fixture {
    Q_OBJECT
private slots:
    void init() { showForm(); }
    void cleanup() { form_.reset(); }

    void loadEndToEndThroughTheDialog()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("text.txt"), QByteArray("a\nb\r\nc\x00tail", 11));
        bool busyWhileChoosing = true;
        std::optional<Qt::CursorShape> whileLoading;
        connect(form_->Memo1, &charcount::memoarea::MemoArea::contentsChanged, this, [&] {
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
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), resultLine(1, "b"));
    }

    void aCancelledDialogChangesNothingAndKeepsTheFileName()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("first.txt"), QByteArray("first"));
        {
            // The scope ends this closer before the one that rejects the dialog is made.
            const ModalCloser closer(choose(path));
            form_->Button1->click();
        }
        // A load leaves the caret at offset 0, so the typed text lands in front of "first".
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
            QCOMPARE(closer.boxes[0].text,
                     QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(nativeName(missing)));
#endif
        }
        QCOMPARE(asBytes(form_->Memo1->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // Both buttons work as before.
        typeText(form_->Edit1, QStringLiteral("e"));
        form_->Button2->click();
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), resultLine(1, "e"));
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
#endif
};

// The class with Q_OBJECT lives in a source file, so moc's output for it has to be included here,
// after the class.
CHARCOUNT_UI_TEST_MAIN(Unit1LoadTest)
#include "unit1_load_test.moc"
