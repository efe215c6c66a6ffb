// The text area's text and its edits, the caret, the selection and undo:
// the rules every way of changing them keeps.
#include "drop.h"
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "memoarea/MemoArea.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMimeData>
#include <QTest>

#include <cstddef>

using charcount::memoarea::MemoArea;

class MemoAreaTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void enteredCharactersWithoutACodeBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("greek alpha") << QStringLiteral("a\u03B1b") << QByteArray("a?b");
        QTest::newRow("chinese") << QStringLiteral("\u4E2D\u6587") << QByteArray("??");
        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("cyrillic and nbsp stay") << QStringLiteral("\u0430\u00A0\u0401") << QByteArray("\xE0\xA0\xA8");
    }
    void enteredCharactersWithoutACodeBecomeQuestionMarks()
    {
        QFETCH(QString, entered);
        QFETCH(QByteArray, text);
        // What is shown is what is counted.
        const QString shown = charcount::codepage::toQString(asText(text));
        typeText(area_.get(), entered);
        QCOMPARE(bytes(*area_), text);
        QCOMPARE(area_->shownText(0, area_->document().size()), shown);
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        commitFromInputMethod(area_.get(), entered);
        QCOMPARE(bytes(*area_), text);
        QCOMPARE(area_->shownText(0, area_->document().size()), shown);
        area_->selectAll();
        area_->insert(entered);
        QCOMPARE(bytes(*area_), text);
    }

    // In "ab\r\ncd" the break fills offsets 2 and 3. Backspace starts from 4, just after it, and
    // Delete from 2, just before it; either must take both bytes, as removing one would leave a
    // lone CR or LF.
    void backspaceAndDeleteRemoveALineBreakWhole()
    {
        area_->load(asText("ab\r\ncd"));
        area_->setCaret(4);
        QTest::keyClick(area_.get(), Qt::Key_Backspace);
        QCOMPARE(bytes(*area_), QByteArray("abcd"));
        area_->load(asText("ab\r\ncd"));
        area_->setCaret(2);
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(bytes(*area_), QByteArray("abcd"));
    }

    // Offset 3 lies between CR and LF, so setCaret(3) settles on 2. From there one step right
    // lands on 4 and one step left returns to 2, and extending the selection by one step takes in
    // the whole break.
    void theCaretNeverStandsBetweenCrAndLf()
    {
        area_->load(asText("ab\r\ncd"));
        area_->setCaret(3);
        QCOMPARE(area_->caret(), std::size_t{2});
        QTest::keyClick(area_.get(), Qt::Key_Right);
        QCOMPARE(area_->caret(), std::size_t{4});
        QTest::keyClick(area_.get(), Qt::Key_Left);
        QCOMPARE(area_->caret(), std::size_t{2});
        QTest::keyClick(area_.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(area_->selectedText(), QStringLiteral("\n"));
    }

    // The selection ends at 6 because both bytes of the break count, though the selected text is
    // only five characters long.
    void ctrlASelectsEverything()
    {
        area_->load(asText("ab\r\ncd"));
        QTest::keyClick(area_.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area_->selectionStart(), std::size_t{0});
        QCOMPARE(area_->selectionEnd(), std::size_t{6});
        QCOMPARE(area_->selectedText(), QStringLiteral("ab\ncd"));
    }

    void undoAndRedoByEveryKey_data()
    {
        QTest::addColumn<QKeySequence>("redo");
        QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
        QTest::newRow("Ctrl+Y") << QKeySequence(Qt::ControlModifier | Qt::Key_Y);
    }
    void undoAndRedoByEveryKey()
    {
        QFETCH(QKeySequence, redo);
        QTest::keyClicks(area_.get(), QStringLiteral("one"));
        QTest::keyClick(area_.get(), Qt::Key_Return);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one"));
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray());
        QTest::keySequence(area_.get(), redo);
        QCOMPARE(bytes(*area_), QByteArray("one"));
        QCOMPARE(area_->caret(), std::size_t{3});
    }

    // Ctrl+Z of a load once left the caret at the end of the text it
    // brought back.
    void undoingALoadPutsTheCaretBackWhereItStood()
    {
        area_->load(asText("one\r\ntwo three"));
        area_->setCaret(7);
        area_->load(asText("another text"));
        QCOMPARE(area_->caret(), std::size_t{0});
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one\r\ntwo three"));
        QCOMPARE(area_->caret(), std::size_t{7});
        QVERIFY(!area_->hasSelection());
    }

    // Typed keys reach the document as typing, whose undo steps are the
    // model's (tests/memo/undo_test.cpp): a word a step, and typing over a
    // selection one step with the letters typed after it, which were once a
    // step of their own (Ctrl+Z left "a s cat").
    void typedKeysAreUndoneInTheStepsOfTyping_data()
    {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<QList<QByteArray>>("undone"); // the text after each Ctrl+Z
        QTest::newRow("word by word") << QByteArray() << 0 << 0 << QStringLiteral("one two") << QByteArray("one two")
                                      << QList<QByteArray>{"one ", ""};
        QTest::newRow("over a selection, with what follows")
            << QByteArray("a big cat") << 2 << 5 << QStringLiteral("sm") << QByteArray("a sm cat")
            << QList<QByteArray>{"a big cat"};
    }
    void typedKeysAreUndoneInTheStepsOfTyping()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(QString, typed);
        QFETCH(QByteArray, edited);
        QFETCH(QList<QByteArray>, undone);
        area_->load(asText(loaded));
        area_->setSelection(std::size_t(selectionStart), std::size_t(selectionEnd));
        QTest::keyClicks(area_.get(), typed);
        QCOMPARE(bytes(*area_), edited);
        for (const QByteArray& text : undone) {
            QVERIFY(area_->document().canUndo());
            QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(bytes(*area_), text);
        }
    }

    // Delete removes what follows the caret, so its undo must leave the caret at the same offset
    // rather than move it past the restored text.
    void undoingADeleteLeavesTheCaretBeforeWhatCameBack()
    {
        area_->load(asText("one\r\ntwo"));
        // At 1 Delete takes the single letter "n", at 3 the two-byte line break. Each round undoes
        // its own edit, so the second starts from the text as loaded.
        for (const std::size_t at : {std::size_t{1}, std::size_t{3}}) {
            area_->setCaret(at);
            QTest::keyClick(area_.get(), Qt::Key_Delete);
            QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(bytes(*area_), QByteArray("one\r\ntwo"));
            QCOMPARE(area_->caret(), at);
        }
        // Backspace's undo puts the caret after what came back, where it was.
        area_->setCaret(2);
        // Backspace removes the "n" at offset 1 and the caret drops to 1; undo must bring it back
        // to 2.
        QTest::keyClick(area_.get(), Qt::Key_Backspace);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(area_->caret(), std::size_t{2});
    }

    void enteredTextEndsAtItsFirstZeroCharacter_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("paste") << QStringLiteral("paste");
        QTest::newRow("drop") << QStringLiteral("drop");
        QTest::newRow("input method") << QStringLiteral("input method");
        QTest::newRow("insert") << QStringLiteral("insert");
    }
    // A zero character once entered the text, which no load can hold.
    void enteredTextEndsAtItsFirstZeroCharacter()
    {
        QFETCH(QString, way);
        area_->load(asText("xy"));
        area_->setCaret(1);
        const QString entered(QStringLiteral("a\nb") + QChar(u'\0') + QStringLiteral("c"));
        QMimeData mime;
        mime.setText(entered);
        if (way == u"paste") {
            QApplication::clipboard()->setText(entered);
            QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"drop") {
            const QPoint at = area_->characterRect(1).topLeft() - area_->viewport()->pos() + QPoint(1, 2);
            dropFromElsewhere(area_->viewport(), at, mime);
        } else if (way == u"input method") {
            commitFromInputMethod(area_.get(), entered);
        } else {
            area_->insert(entered);
        }
        QCOMPARE(bytes(*area_), QByteArray("xa\r\nby"));
    }

    void shownOffsetsCountEachLineBreakOnce()
    {
        area_->load(asText("ab\r\n\r\ncd"));
        QCOMPARE(area_->shownLength(), std::size_t{6});
        // The index is the shown offset and the value the document offset. 3 and 5 are absent
        // because they fall inside a break; the last pair, 6 and 8, is the end of the text. Both
        // conversions are checked against the same table, so they must be each other's inverse at
        // these places.
        const std::size_t documentOffsets[] = {0, 1, 2, 4, 6, 7, 8};
        for (std::size_t shown = 0; shown < std::size(documentOffsets); ++shown) {
            QCOMPARE(area_->shownOffset(documentOffsets[shown]), shown);
            QCOMPARE(area_->documentOffset(shown), documentOffsets[shown]);
        }
        // The 8 is the document's length with both bytes of each break, while the text returned
        // has six characters.
        QCOMPARE(area_->shownText(0, 8), QStringLiteral("ab\n\ncd"));
    }

    // A long text enters in pieces of 2^20 characters: what stands across
    // a piece's end enters as it would whole, and the entry is one step.
    void aLongEntryIsTheSameInPiecesAndOneStep_data()
    {
        QTest::addColumn<QString>("across");
        QTest::addColumn<QByteArray>("entered");
        QTest::newRow("CR LF") << QStringLiteral("\r\n") << QByteArray("\r\n");
        QTest::newRow("lone CR") << QStringLiteral("\rq") << QByteArray("\r\nq");
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << QByteArray("?");
        QTest::newRow("Cyrillic") << QStringLiteral("\u0430\u0431") << QByteArray("\xE0\xE1");
    }
    void aLongEntryIsTheSameInPiecesAndOneStep()
    {
        QFETCH(QString, across);
        QFETCH(QByteArray, entered);
        constexpr qsizetype kPiece = qsizetype{1} << 20;
        area_->load(asText("<>"));
        area_->setCaret(1);
        // Three pieces, the second ending inside `across`, then a zero.
        const QString text = QString(2 * kPiece - 1, u'w') + across + QString(kPiece, u'v') + QChar(u'\0') + u'z';
        area_->insert(text);
        const QByteArray expected = "<" + QByteArray(2 * kPiece - 1, 'w') + entered + QByteArray(kPiece, 'v') + ">";
        QVERIFY(bytes(*area_) == expected);
        QCOMPARE(area_->caret(), static_cast<MemoArea::Offset>(expected.size() - 1));
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("<>"));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaTest)
#include "memoarea_test.moc"
