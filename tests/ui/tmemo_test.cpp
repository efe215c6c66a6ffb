#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "ui/TMemo.h"
#include "ui/qt_text.h"

#include "core/load_text_file.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <string>

using charcount::Text;

namespace {

Text asText(const QByteArray& b)
{
    return Text(b.constData(), static_cast<std::size_t>(b.size()));
}

QByteArray asBytes(const Text& t)
{
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

QByteArray everyByteFrom1To255()
{
    QByteArray all;
    for (int code = 1; code < 256; ++code)
        all += static_cast<char>(code);
    return all;
}

} // namespace

class TMemoTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        memo_ = std::make_unique<TMemo>();
        memo_->resize(537, 321);
        memo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
        memo_->activateWindow();
        memo_->setFocus();
    }
    void cleanup() { memo_.reset(); }

    void isEditableWrapsAtItsWidthAndHasNoScrollBars()
    {
        QVERIFY(!memo_->isReadOnly());
        QCOMPARE(memo_->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void enterAndShiftEnterBothInsertAnOrdinaryLineBreak()
    {
        QTest::keyClicks(memo_.get(), QStringLiteral("a"));
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QTest::keyClicks(memo_.get(), QStringLiteral("b"));
        QTest::keyClick(memo_.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo_.get(), QStringLiteral("c"));
        QTest::keyClick(memo_.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("a\r\nb\r\nc\r\n"));
    }

    void charactersWithoutACodeBecomeQuestionMarksAsTheyAreTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("greek alpha") << QStringLiteral("a\u03B1b") << QByteArray("a?b");
        QTest::newRow("chinese") << QStringLiteral("\u4E2D\u6587") << QByteArray("??");
        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("cyrillic and nbsp stay") << QStringLiteral("\u0430\u00A0\u0401") << QByteArray("\xE0\xA0\xA8");
    }
    void charactersWithoutACodeBecomeQuestionMarksAsTheyAreTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, text);
        // What is shown is what is counted.
        const QString shown = charcount::ui::toQString(asText(text));
        typeText(memo_.get(), typed);
        QCOMPARE(memo_->document()->toRawText(), shown);
        QCOMPARE(asBytes(memo_->Text()), text);
        memo_->clear();
        commitFromInputMethod(memo_.get(), typed);
        QCOMPARE(memo_->document()->toRawText(), shown);
    }

    void pastedCharactersWithoutACodeBecomeQuestionMarksAndLineSeparatorsBreaks()
    {
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u2028\u03B2\u00A0z\nq"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("\xE0\r\n?\xA0z\r\nq"));
        // What is shown is what is counted.
        QCOMPARE(memo_->document()->toRawText(),
                 QStringLiteral("\u0430\u2029?\u00A0z\u2029q"));
    }

    void aPasteWithReplacementsIsUndoneInOneStep()
    {
        QTest::keyClicks(memo_.get(), QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("\u03B1\u03B2"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("ab??"));
        memo_->undo();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("ab"));
    }

    void textHasCrLfForEveryLineBreakAndKeepsNoBreakSpaces()
    {
        memo_->setPlainText(QStringLiteral("a\u00A0b\n\nc\n"));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("a\xA0" "b\r\n\r\nc\r\n"));
    }

    void loadShowsEveryByteFrom1To255AndGivesItBack()
    {
        TempFiles files;
        // CR and LF come back as the CR LF pairs they are normalised to.
        const QByteArray all = everyByteFrom1To255();
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("all.bin"), all));
        QByteArray expected = all;
        expected.replace("\n\x0B\x0C\r", "\r\n\x0B\x0C\r\n");
        QCOMPARE(asBytes(memo_->Text()), expected);
        QCOMPARE(memo_->document()->toRawText(),
                 charcount::ui::toQString(asText(expected)).replace(QStringLiteral("\r\n"), QChar(QChar::ParagraphSeparator)));
    }

    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArray("\r\n\r\n");
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
        QTest::newRow("zero byte") << QByteArray::fromHex("61620063") << QByteArray("ab");
        QTest::newRow("UTF-8 is not decoded") << QByteArray("\xD0\xB0") << QByteArray("\xD0\xB0");
    }
    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        TempFiles files;
        memo_->setPlainText(QStringLiteral("old"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("f.txt"), file));
        QCOMPARE(asBytes(memo_->Text()), text);
    }

    void loadOfTheSameTextLeavesCursorSelectionUndoAndModifiedStateAlone()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("same.txt"), QByteArray("one\ntwo\n"));
        memo_->Lines().LoadFromFile(path);
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(2);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
        memo_->document()->setModified(false);
        const int undoSteps = memo_->document()->availableUndoSteps();

        memo_->Lines().LoadFromFile(path);

        QCOMPARE(memo_->textCursor().anchor(), 2);
        QCOMPARE(memo_->textCursor().position(), 6);
        QVERIFY(!memo_->document()->isModified());
        QCOMPARE(memo_->document()->availableUndoSteps(), undoSteps);
    }

    void loadOverTypedTextIsUndoneInOneStep()
    {
        TempFiles files;
        QTest::keyClicks(memo_.get(), QStringLiteral("typed"));
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QTest::keyClicks(memo_.get(), QStringLiteral("more"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("new.txt"), QByteArray("loaded")));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("loaded"));
        QCOMPARE(memo_->textCursor().position(), 0);
        QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("typed\r\nmore"));
    }

    void aFailedLoadLeavesTheMemoAsItWasAndRestoresThePointer()
    {
        TempFiles files;
        memo_->setPlainText(QStringLiteral("kept"));
        const auto missing = files.missing(QStringLiteral("nope.txt"));
        try {
            memo_->Lines().LoadFromFile(missing);
            QFAIL("a missing file loaded");
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()),
                     QStringLiteral("Cannot open file \"%1\". No such file or directory")
                         .arg(QString::fromLocal8Bit(missing.c_str())));
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void aTextOverTheCapacityIsRefusedAndTheMemoKeepsItsText()
    {
        // Every LF becomes two characters: half the capacity and one more LF
        // make a text one pair over it.
        TempFiles files;
        const auto path = files.write(QStringLiteral("big.txt"),
                                      QByteArray(static_cast<qsizetype>(TMemo::Capacity / 2 + 1), '\n'));
        memo_->setPlainText(QStringLiteral("kept"));
        QVERIFY_THROWS_EXCEPTION(charcount::LoadError, memo_->Lines().LoadFromFile(path));
        try {
            memo_->Lines().LoadFromFile(path);
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()), QStringLiteral("Text exceeds memo capacity"));
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));
    }

private:
    std::unique_ptr<TMemo> memo_;
};

CHARCOUNT_UI_TEST_MAIN(TMemoTest)
#include "tmemo_test.moc"
