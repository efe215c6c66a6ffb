#include "caption_size.h"
#include "form1_fixture.h"
#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"

#include <QAccessible>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

#include <optional>

using charcount::Text;

// The count: Button2 writes how many characters of Memo1 equal Edit1 into
// Label1.
class Unit1CountTest : public Form1Fixture {
    Q_OBJECT
private slots:
    // Each test function and each data row gets a form of its own, so Label1 holds no line from an
    // earlier count.
    void init() { showForm(); }
    void cleanup() { form_.reset(); }

    void countEndToEndByKeysAndButton_data()
    {
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("typedNeedle");
        QTest::addColumn<QByteArray>("line");
        // clang-format off
        QTest::newRow("line break counts two") << QStringLiteral("a\na") << QStringLiteral("a")
                                               << resultLine(2, "a");
        // Of the four letters only the first and last match: the capital and the Latin a look
        // alike or related but have other codes. The result line holds the needle as its single
        // byte, E0.
        QTest::newRow("small cyrillic a only") << QStringLiteral("\u0430\u0410a\u0430") << QStringLiteral("\u0430")
                                               << resultLine(2, "\xE0");
        // "ab" occurs twice in the text, yet the count is 0, because single characters are
        // compared with the whole needle.
        QTest::newRow("two-character needle") << QStringLiteral("abab") << QStringLiteral("ab")
                                              << resultLine(0, "ab");
        QTest::newRow("empty needle") << QStringLiteral("abc") << QString() << resultLine(0, "");
        QTest::newRow("space") << QStringLiteral("a b c") << QStringLiteral(" ") << resultLine(2, " ");
        QTest::newRow("count of one") << QStringLiteral("x") << QStringLiteral("x") << resultLine(1, "x");
        // clang-format on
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
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), line);
        // Pressed again with nothing changed, it shows the same line.
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), line);
    }

    void theResultLineSizesTheLabelToOneLine()
    {
        typeText(form_->Memo1, QStringLiteral("aaa"));
        typeText(form_->Edit1, QStringLiteral("a"));
        form_->Button2->click();
        QCOMPARE(form_->Label1->size(),
                 captionSize(form_->font(), TLabel::withoutAccessKeyMarkers(form_->Label1->text())));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_->Label1);
        QCOMPARE(accessible->text(QAccessible::Name), form_->Label1->text());
    }

    void anAccessKeyInTheNeedleIsShownAsMarkedAndMovesNoFocus()
    {
        typeText(form_->Memo1, QStringLiteral("&b"));
        typeText(form_->Edit1, QStringLiteral("&b"));
        form_->Button2->click();
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())), resultLine(0, "&b"));
        const QByteArray shown = resultLine(0, "b");
        QCOMPARE(QAccessible::queryAccessibleInterface(form_->Label1)->text(QAccessible::Name),
                 charcount::codepage::toQString(
                     std::string_view(shown.constData(), static_cast<std::size_t>(shown.size()))));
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
        // Return and the keypad's Enter are different key codes, so both are sent.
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

#ifndef Q_OS_WIN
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
        QCOMPARE(asBytes(charcount::codepage::toText(form_->Label1->text())),
                 resultLine(static_cast<int>(size / line.size() * 98), "x"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A 20 MB word pasted from Memo1 into Edit1 froze the window for
    // seconds and took 1.9 GB, and so did a key there and the count: Edit1
    // holds the line as Memo1's bytes, and Label1 its result line as bytes.
    void aLongLineInEdit1AndInTheResultLineTakesLittleMoreThanItsCopies_data()
    {
        QTest::addColumn<bool>("fromMemo1");
        QTest::newRow("copied in Memo1") << true;
        QTest::newRow("copied in another program") << false;
    }
    void aLongLineInEdit1AndInTheResultLineTakesLittleMoreThanItsCopies()
    {
        QFETCH(bool, fromMemo1);
        TempFiles files;
        constexpr qsizetype kLine = 20 * 1024 * 1024;
        const QByteArray word(kLine, 'w');
        form_->Memo1->Lines().LoadFromFile(files.write(QStringLiteral("word.txt"), word));
        form_->Memo1->setFocus();
        QTest::keyClick(form_->Memo1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form_->Memo1, Qt::Key_C, Qt::ControlModifier);
        // Another program's text is a string, held by the clipboard.
        if (!fromMemo1)
            QApplication::clipboard()->setText(QString(kLine, u'w'));
        form_->Edit1->setFocus();
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        const ModalCloser closer;
        if (!kAddressSanitizer) {
            // Room for the count's copies: Edit1's text, the result line and
            // the caption.
            rlimit tight = saved;
            tight.rlim_cur = static_cast<rlim_t>(currentAddressSpace() + 5 * kLine);
            QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        }
        QTest::keyClick(form_->Edit1, Qt::Key_V, Qt::ControlModifier);
        typeText(form_->Edit1, QStringLiteral("x"));
        form_->Button2->click();
        form_->repaint();
        QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        QVERIFY(closer.boxes.empty());
        QVERIFY(asBytes(form_->Edit1->Text()) == word + "x");
        QVERIFY(asBytes(form_->Label1->Caption()) == resultLine(0, word + "x"));
        QCOMPARE(form_->Label1->width(), QWIDGETSIZE_MAX);
    }
#endif
};

CHARCOUNT_UI_TEST_MAIN(Unit1CountTest)
#include "unit1_count_test.moc"
