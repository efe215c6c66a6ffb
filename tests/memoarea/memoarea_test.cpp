#include "held_mouse.h"
#include "memo_texts.h"
#include "test_main.h"
#include "typing.h"

#include "memoarea/MemoArea.h"
#include "memoarea/memo_glyphs.h"
#include "memoarea/offered_text.h"
#include "memoarea/qt_text.h"

#include "core/cp1251.h"
#include "memo/char_classes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

using charcount::Text;

namespace {

// A clipboard's or a drop's data with no text at all.
QMimeData* withoutText()
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
    return mime;
}

// Records the rectangles the area's viewport is painted in.
struct PaintSpy : QObject {
    QList<QRect> painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
};

} // namespace

class MemoAreaTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        area_ = std::make_unique<MemoArea>();
        area_->resize(537, 321);
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
        area_->activateWindow();
        area_->setFocus();
        QApplication::clipboard()->clear();
    }
    void cleanup() { area_.reset(); }

    void hasNoScrollBarsAndTheFrameOfATextArea()
    {
        QCOMPARE(area_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area_->frameShape(), QFrame::StyledPanel);
        QCOMPARE(area_->viewport()->backgroundRole(), QPalette::Base);
    }

    void enterShiftEnterAndTheKeypadEnterInsertCrLf()
    {
        QTest::keyClicks(area_.get(), QStringLiteral("a"));
        QTest::keyClick(area_.get(), Qt::Key_Return);
        QTest::keyClicks(area_.get(), QStringLiteral("b"));
        QTest::keyClick(area_.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(area_.get(), QStringLiteral("c"));
        QTest::keyClick(area_.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(bytes(*area_), QByteArray("a\r\nb\r\nc\r\n"));
    }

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
        typeText(area_.get(), entered);
        QCOMPARE(bytes(*area_), text);
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        commitFromInputMethod(area_.get(), entered);
        QCOMPARE(bytes(*area_), text);
        area_->selectAll();
        area_->insert(entered);
        QCOMPARE(bytes(*area_), text);
    }

    void controlKeysTypeNothingAndTabMovesNoCharacterIn()
    {
        QTest::keyClick(area_.get(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_Escape);
        QCOMPARE(bytes(*area_), QByteArray());
    }

    void typingWinsOverAPlainLetterShortcutButNotOverAnAltOne()
    {
        QAction plain(area_.get());
        plain.setShortcut(QKeySequence(Qt::Key_K));
        QAction withAlt(area_.get());
        withAlt.setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_K));
        area_->addAction(&plain);
        area_->addAction(&withAlt);
        QSignalSpy plainSpy(&plain, &QAction::triggered);
        QSignalSpy altSpy(&withAlt, &QAction::triggered);
        QTest::keyClick(area_.get(), Qt::Key_K, {});
        QTest::keyClick(area_.get(), Qt::Key_K, Qt::AltModifier);
        QCOMPARE(bytes(*area_), QByteArray("k"));
        QCOMPARE(plainSpy.count(), 0);
        QCOMPARE(altSpy.count(), 1);
    }

    // The edit keys of Qt's text fields (undo, the clipboard, select all)
    // go to the area before a window's shortcut on the same key; other edit
    // keys, such as Ctrl+Backspace, leave it to the shortcut.
    void theClipboardUndoAndSelectAllKeysWinOverTheWindowsShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("areaTakesIt");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << true;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << true;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << true;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << true;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << true;
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << false;
    }
    void theClipboardUndoAndSelectAllKeysWinOverTheWindowsShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, areaTakesIt);
        QAction action(area_.get());
        action.setShortcut(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))));
        area_->addAction(&action);
        QSignalSpy triggered(&action, &QAction::triggered);
        QTest::keyClicks(area_.get(), QStringLiteral("one two"));
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered.count(), areaTakesIt ? 0 : 1);
        if (!areaTakesIt)
            QCOMPARE(bytes(*area_), QByteArray("one two"));
    }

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

    void keysMoveTheCaret_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+Right to the next word") << QByteArray("one two, three") << 1 << int(Qt::Key_Right) << ctrl << 4;
        QTest::newRow("Ctrl+Right over a sign") << QByteArray("one two, three") << 7 << int(Qt::Key_Right) << ctrl << 9;
        QTest::newRow("Ctrl+Right over a line break") << QByteArray("one\r\ntwo") << 3 << int(Qt::Key_Right) << ctrl << 5;
        QTest::newRow("Ctrl+Left to the word's start") << QByteArray("one two") << 6 << int(Qt::Key_Left) << ctrl << 4;
        QTest::newRow("Ctrl+Left over spaces") << QByteArray("one   two") << 6 << int(Qt::Key_Left) << ctrl << 0;
        QTest::newRow("Ctrl+Left of Cyrillic words") << QByteArray("\xE0\xE1 \xE2\xE3") << 5 << int(Qt::Key_Left) << ctrl << 3;
        QTest::newRow("Home") << QByteArray("ab\r\ncde") << 6 << int(Qt::Key_Home) << 0 << 4;
        QTest::newRow("End") << QByteArray("ab\r\ncde") << 0 << int(Qt::Key_End) << 0 << 2;
        QTest::newRow("Ctrl+Home") << QByteArray("ab\r\ncde") << 6 << int(Qt::Key_Home) << ctrl << 0;
        QTest::newRow("Ctrl+End") << QByteArray("ab\r\ncde") << 1 << int(Qt::Key_End) << ctrl << 7;
        QTest::newRow("Down keeps the column") << QByteArray("abcd\r\nxy\r\nuvwz") << 3 << int(Qt::Key_Down) << 0 << 8;
        QTest::newRow("Up at the first line stays") << QByteArray("abc") << 2 << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("Down at the last line stays") << QByteArray("abc") << 2 << int(Qt::Key_Down) << 0 << 2;
    }
    void keysMoveTheCaret()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        area_->load(asText(text));
        area_->setCaret(static_cast<std::size_t>(from));
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(area_->caret(), static_cast<std::size_t>(to));
        QVERIFY(!area_->hasSelection());
        // With Shift the same move selects from where the caret was.
        area_->setCaret(static_cast<std::size_t>(from));
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers) | Qt::ShiftModifier);
        QCOMPARE(area_->caret(), static_cast<std::size_t>(to));
        QCOMPARE(area_->anchor(), area_->caret() == static_cast<std::size_t>(from) ? area_->caret()
                                                                                   : static_cast<std::size_t>(from));
    }

    void upAndDownKeepTheColumnThroughAShortLine()
    {
        area_->load(asText("abcdef\r\nx\r\nabcdef"));
        area_->setCaret(5);
        QTest::keyClick(area_.get(), Qt::Key_Down);
        QCOMPARE(area_->caret(), std::size_t{9});
        QTest::keyClick(area_.get(), Qt::Key_Down);
        QCOMPARE(area_->caret(), std::size_t{16});
        QTest::keyClick(area_.get(), Qt::Key_Up);
        QTest::keyClick(area_.get(), Qt::Key_Up);
        QCOMPARE(area_->caret(), std::size_t{5});
    }

    void homeAndEndKeepToTheVisualLine()
    {
        // Words enough for several visual lines of one hard line.
        QByteArray words;
        for (int i = 0; i < 60; ++i)
            words += "word ";
        area_->load(asText(words));
        QTest::keyClick(area_.get(), Qt::Key_End);
        const std::size_t end = area_->caret();
        QVERIFY(end > 0 && end < static_cast<std::size_t>(words.size()));
        QCOMPARE(area_->caretRect().top(), area_->characterRect(0).top());
        QTest::keyClick(area_.get(), Qt::Key_Down);
        QTest::keyClick(area_.get(), Qt::Key_Home);
        QVERIFY(area_->caret() > end);
        QVERIFY(area_->caret() <= end + 1);
        QVERIFY(area_->caretRect().top() > area_->characterRect(0).top());
    }

    void endOfALineBrokenInsideAWordKeepsTheCaretOnThatLine()
    {
        area_->load(asText(QByteArray(2000, 'x')));
        QTest::keyClick(area_.get(), Qt::Key_End);
        const std::size_t end = area_->caret();
        QVERIFY(end > 0 && end < 2000);
        // Shown after the line's last character, on the first line.
        QCOMPARE(area_->caretRect().top(), area_->characterRect(0).top());
        QCOMPARE(area_->caretRect().left(), area_->characterRect(end - 1).right() + 1);
        QTest::keyClick(area_.get(), Qt::Key_End);
        QCOMPARE(area_->caret(), end);
        QTest::keyClick(area_.get(), Qt::Key_Home);
        QCOMPARE(area_->caret(), std::size_t{0});
        // Right goes on past the next line's first character.
        QTest::keyClick(area_.get(), Qt::Key_End);
        QTest::keyClick(area_.get(), Qt::Key_Right);
        QCOMPARE(area_->caret(), end + 1);
        QVERIFY(area_->caretRect().top() > area_->characterRect(0).top());
    }

    void theCaretAtAWrapPointStaysAtTheEndOfTheLineItWasPutAt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("steps");
        // The visual line whose end the caret must stand at, after its last character.
        QTest::addColumn<int>("line");
        const QByteArray inWord(2000, 'x');
        const QByteArray hyphens = QByteArray("abc-").repeated(500);
        const QStringList end{QStringLiteral("End")};
        const QStringList click{QStringLiteral("click right")};
        const QStringList down{QStringLiteral("End"), QStringLiteral("Down")};
        const QStringList downDown{QStringLiteral("End"), QStringLiteral("Down"), QStringLiteral("Down")};
        const QStringList downDownUp{QStringLiteral("End"), QStringLiteral("Down"), QStringLiteral("Down"),
                                     QStringLiteral("Up")};
        QTest::newRow("End, broken inside a word") << inWord << end << 0;
        QTest::newRow("End, Down, broken inside a word") << inWord << down << 1;
        QTest::newRow("End, Down, Down, broken inside a word") << inWord << downDown << 2;
        QTest::newRow("End, Down, Down, Up, broken inside a word") << inWord << downDownUp << 1;
        QTest::newRow("a click right of a line broken inside a word") << inWord << click << 0;
        QTest::newRow("End, after a hyphen") << hyphens << end << 0;
        QTest::newRow("End, Down, after a hyphen") << hyphens << down << 1;
        QTest::newRow("a click right of a line ending in a hyphen") << hyphens << click << 0;
    }
    // The offset of a wrap point ends one visual line and starts the next:
    // End, a click right of a line and Up or Down put the caret before that
    // line's last character, and the next key went in one character early.
    void theCaretAtAWrapPointStaysAtTheEndOfTheLineItWasPutAt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, steps);
        QFETCH(int, line);
        area_->load(asText(text));
        std::vector<std::size_t> starts{0};
        for (int i = 0; i <= line; ++i)
            starts.push_back(area_->visualLineAround(starts.back()).second);
        for (const QString& step : steps) {
            if (step == u"click right") {
                const int y = area_->characterRect(starts[0]).center().y() - area_->viewport()->pos().y();
                QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, QPoint(area_->viewport()->width() - 2, y));
            } else {
                QTest::keyClick(area_.get(), step == u"End" ? Qt::Key_End : step == u"Down" ? Qt::Key_Down : Qt::Key_Up);
            }
        }
        const std::size_t end = starts[std::size_t(line) + 1];
        QCOMPARE(area_->caret(), end);
        QCOMPARE(area_->caretRect().top(), area_->characterRect(starts[std::size_t(line)]).top());
        QCOMPARE(area_->caretRect().left(), area_->characterRect(end - 1).right() + 1);
        QTest::keyClicks(area_.get(), QStringLiteral("y"));
        QCOMPARE(bytes(*area_), text.left(qsizetype(end)) + 'y' + text.mid(qsizetype(end)));
    }

    void ctrlAndPageKeysMoveTheViewWithTheCaret()
    {
        area_->load(asText(numberedLines(200)));
        QCOMPARE(area_->topOffset(), std::size_t{0});
        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(area_->topOffset() > 0);
        QVERIFY(!area_->caretRect().isNull());
        QVERIFY(area_->viewport()->geometry().contains(area_->caretRect()));
        QTest::keyClick(area_.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(area_->topOffset(), std::size_t{0});

        QTest::keyClick(area_.get(), Qt::Key_PageDown);
        const std::size_t top = area_->topOffset();
        QVERIFY(top > 0);
        QVERIFY(area_->document().lineOf(area_->caret()) > 5);
        QVERIFY(area_->viewport()->geometry().contains(area_->caretRect()));
        QTest::keyClick(area_.get(), Qt::Key_PageDown, Qt::ShiftModifier);
        QVERIFY(area_->topOffset() > top);
        QVERIFY(area_->hasSelection());
        QTest::keyClick(area_.get(), Qt::Key_PageUp);
        QTest::keyClick(area_.get(), Qt::Key_PageUp);
        QCOMPARE(area_->topOffset(), std::size_t{0});
        QCOMPARE(area_->document().lineOf(area_->caret()), std::size_t{0});
    }

    void ctrlBackspaceAndCtrlDeleteRemoveWords()
    {
        area_->load(asText("one two three"));
        area_->setCaret(7);
        QTest::keyClick(area_.get(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one  three"));
        QTest::keyClick(area_.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one three"));
    }

    // Words are what Qt's text fields take them to be: letters, digits and
    // underscores, by each code's character; spaces by QChar::isSpace.
    void theWordClassesAreThoseOfQtsCharacters()
    {
        using charcount::memo::CharClass;
        for (int code = 0; code < 256; ++code) {
            const QChar shown(charcount::cp1251::toUnicode(static_cast<unsigned char>(code)));
            const CharClass expected = code == '\r' || code == '\n'           ? CharClass::Break
                                       : shown.isSpace()                        ? CharClass::Space
                                       : shown.isLetterOrNumber() || shown == u'_' ? CharClass::Word
                                                                                : CharClass::Sign;
            QVERIFY2(charcount::memo::classOf(static_cast<char>(code)) == expected,
                     qPrintable(QString::number(code, 16)));
        }
    }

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
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    }
    void undoAndRedoByEveryKey()
    {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        QTest::keyClicks(area_.get(), QStringLiteral("one"));
        QTest::keyClick(area_.get(), Qt::Key_Return);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one"));
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray());
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(bytes(*area_), QByteArray("one"));
        QCOMPARE(area_->caret(), std::size_t{3});
    }

    void aPasteIsOneStepWithItsReplacementsAndLineSeparatorsBreaks()
    {
        QTest::keyClicks(area_.get(), QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u2028\u03B2\u00A0z\nq\r\nr\rs"));
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("ab\xE0\r\n?\xA0z\r\nq\r\nr\r\ns"));
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    void clipboardKeys_data()
    {
        QTest::addColumn<int>("copyKey");
        QTest::addColumn<int>("copyModifiers");
        QTest::addColumn<int>("pasteKey");
        QTest::addColumn<int>("pasteModifiers");
        QTest::addColumn<bool>("cuts");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Ctrl+C, Ctrl+V") << int(Qt::Key_C) << ctrl << int(Qt::Key_V) << ctrl << false;
        QTest::newRow("Ctrl+Insert, Shift+Insert") << int(Qt::Key_Insert) << ctrl << int(Qt::Key_Insert) << shift << false;
        QTest::newRow("Ctrl+X, Ctrl+V") << int(Qt::Key_X) << ctrl << int(Qt::Key_V) << ctrl << true;
        QTest::newRow("Shift+Delete, Shift+Insert") << int(Qt::Key_Delete) << shift << int(Qt::Key_Insert) << shift << true;
    }
    void clipboardKeys()
    {
        QFETCH(int, copyKey);
        QFETCH(int, copyModifiers);
        QFETCH(int, pasteKey);
        QFETCH(int, pasteModifiers);
        QFETCH(bool, cuts);
        area_->load(asText("\xE0" "b\r\ncd"));
        area_->setSelection(0, 5);
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(copyKey), Qt::KeyboardModifiers(copyModifiers));
        // Other programs get the characters with "\n" for each line break.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u0430b\nc"));
        QCOMPARE(bytes(*area_), cuts ? QByteArray("d") : QByteArray("\xE0" "b\r\ncd"));
        area_->setCaret(area_->document().size());
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(pasteKey), Qt::KeyboardModifiers(pasteModifiers));
        QCOMPARE(bytes(*area_), cuts ? QByteArray("d\xE0" "b\r\nc") : QByteArray("\xE0" "b\r\ncd\xE0" "b\r\nc"));
    }

    void aPasteOfNothingChangesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no formats") << 0;
        QTest::newRow("no text") << 1;
        QTest::newRow("empty text") << 2;
        QTest::newRow("cleared clipboard") << 3;
    }
    void aPasteOfNothingChangesNothing()
    {
        QFETCH(int, kind);
        area_->load(asText("kept"));
        area_->setSelection(1, 3);
        QClipboard* clipboard = QApplication::clipboard();
        if (kind == 0)
            clipboard->setMimeData(new QMimeData);
        else if (kind == 1)
            clipboard->setMimeData(withoutText());
        else if (kind == 2)
            clipboard->setText(QString());
        else
            clipboard->clear();
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_Insert, Qt::ShiftModifier);
        area_->paste();
        QCOMPARE(bytes(*area_), QByteArray("kept"));
        QCOMPARE(area_->selectionStart(), std::size_t{1});
        QCOMPARE(area_->selectionEnd(), std::size_t{3});
        QVERIFY(!area_->document().canRedo());
    }

    void typingIsUndoneWordByWord()
    {
        typeText(area_.get(), QStringLiteral("one two"));
        QVERIFY(area_->document().canUndo());
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        // The step of "two" starts at its first letter, after the space.
        QCOMPARE(bytes(*area_), QByteArray("one "));
        while (area_->document().canUndo())
            area_->undo();
        QCOMPARE(bytes(*area_), QByteArray());
    }

    void aClickPlacesTheCaretWhereTheCharacterIsDrawn()
    {
        area_->load(asText("abc\tdef \xE0\xE1\xE2\r\nsecond line\x01\x98 end"));
        for (std::size_t offset : {0, 2, 3, 5, 9, 11, 13, 20, 24, 25, 27}) {
            const QRect character = area_->characterRect(offset);
            QVERIFY(!character.isNull());
            QTest::mouseClick(area_->viewport(), Qt::LeftButton, {},
                              character.center() - area_->viewport()->pos() - QPoint(character.width() / 4, 0));
            QCOMPARE(area_->caret(), offset);
            QCOMPARE(area_->offsetAt(character.center() - QPoint(character.width() / 4, 0)), offset);
        }
    }

    void charactersAreDrawnWhereTheWidthTableSays()
    {
        // Without kerning and shaping, a run of glyphs advances by the sum
        // of their widths: what QPainter draws is where the area hit-tests.
        // A control character the fonts have no symbol for takes the room
        // of the mark drawn for it.
        const QByteArray line("AVAVA Tj .,;WW\xC0\xDF\xE0\xFF y\x01\x7F\x98\xAD|");
        area_->load(asText(line));
        const QFont drawing = charcount::ui::drawingFont(area_->font());
        const QFontMetricsF metrics(drawing);
        const std::array<bool, 256> marked = charcount::ui::ownMarksOf(drawing);
        const int left = area_->characterRect(0).left();
        QByteArray glyphed;
        int marks = 0;
        for (qsizetype i = 1; i < line.size(); ++i) {
            const auto code = static_cast<unsigned char>(line[i - 1]);
            if (marked[code])
                ++marks;
            else
                glyphed += line[i - 1];
            const QString before = charcount::ui::glyphsOf(std::string_view(glyphed.constData(), std::size_t(glyphed.size())));
            QCOMPARE(area_->characterRect(static_cast<std::size_t>(i)).left() - left,
                     static_cast<int>(metrics.horizontalAdvance(before) + marks * charcount::ui::controlMarkAdvance(drawing)));
        }
    }

    void everyCharacterHasAVisibleGlyphOrAWidth()
    {
        const QFontMetricsF metrics(charcount::ui::drawingFont(area_->font()));
        for (int code = 0; code < 256; ++code) {
            if (code == '\t' || code == '\r' || code == '\n')
                continue;
            const QChar glyph = charcount::ui::glyphOf(static_cast<unsigned char>(code));
            QVERIFY2(metrics.horizontalAdvance(QString(glyph)) > 0, qPrintable(QString::number(code, 16)));
        }
    }

    void theCaretAmongSpacesPastTheRightEdgeIsDrawnAtTheEdge_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("step");
        const QByteArray hanging = "Hello" + QByteArray(160, ' ');
        QTest::newRow("Ctrl+End after them") << hanging << QStringLiteral("Ctrl+End");
        QTest::newRow("End before a wrap") << hanging + "world" << QStringLiteral("End");
        QTest::newRow("a click right of the line") << hanging + "world" << QStringLiteral("click right");
        QTest::newRow("Right from the line's start") << hanging + "world" << QStringLiteral("Right");
    }
    // Spaces hang past the right edge and the caret among them was drawn
    // past it, out of sight.
    void theCaretAmongSpacesPastTheRightEdgeIsDrawnAtTheEdge()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, step);
        area_->load(asText(text));
        QWidget* viewport = area_->viewport();
        if (step == u"Ctrl+End") {
            QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        } else if (step == u"End") {
            QTest::keyClick(area_.get(), Qt::Key_End);
        } else if (step == u"click right") {
            const int y = area_->characterRect(0).center().y() - viewport->pos().y();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, y));
        } else {
            for (int i = 0; i < 150; ++i)
                QTest::keyClick(area_.get(), Qt::Key_Right);
        }
        QVERIFY(area_->caret() > 100);
        const QRect caret = area_->caretRect();
        QVERIFY(!caret.isNull());
        QVERIFY(viewport->geometry().contains(caret));
        QCOMPARE(caret.top(), area_->characterRect(0).top());
        // At the right edge of the text, as far in from the viewport's right as the text starts from its left.
        const QRect frame = viewport->geometry();
        QCOMPARE(caret.left(), frame.right() + 1 - (area_->characterRect(0).left() - frame.left()));

        const QPoint inViewport = caret.center() - frame.topLeft();
        const QColor base = area_->palette().base().color();
        const auto drawn = [&] { return viewport->grab().toImage().pixelColor(inViewport) != base; };
        QVERIFY(drawn());
        if (QGuiApplication::styleHints()->cursorFlashTime() >= 2) {
            // It blinks.
            QTRY_VERIFY(!drawn());
            QTRY_VERIFY(drawn());
        }
        area_->clearFocus();
        QVERIFY(!drawn());
    }

    void everyControlCharacterShowsAMarkOfItsOwnWithinItsWidth()
    {
        // Each control character between two spaces, which must stay blank.
        std::vector<int> codes;
        for (int code = 1; code < 0x20; ++code) {
            if (code != '\t' && code != '\n' && code != '\r')
                codes.push_back(code);
        }
        codes.push_back(0x7F);
        QByteArray line(" ");
        for (const int code : codes)
            line += char(code) + QByteArray(" ");
        area_->clearFocus();
        area_->load(asText(line));
        QWidget* viewport = area_->viewport();
        const QImage image = viewport->grab().toImage();
        const QColor base = area_->palette().base().color();
        const auto inkIn = [&](QRect box) {
            int ink = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    ink += image.pixelColor(x, y) != base ? 1 : 0;
            return ink;
        };
        std::set<QByteArray> marks;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::size_t offset = 2 * i + 1;
            const QRect cell = area_->characterRect(offset).translated(-viewport->pos());
            const QString code = QString::number(codes[i], 16);
            QVERIFY2(!cell.isNull() && viewport->rect().contains(cell), qPrintable(code));
            QVERIFY2(inkIn(cell) > 0, qPrintable(code));
            // Drawn within the width the line's layout gives it, filling it.
            QVERIFY2(inkIn(area_->characterRect(offset - 1).translated(-viewport->pos())) == 0, qPrintable(code));
            QVERIFY2(inkIn(area_->characterRect(offset + 1).translated(-viewport->pos())) == 0, qPrintable(code));
            QVERIFY2(inkIn(cell.adjusted(0, 0, -cell.width() + 3, 0)) > 0, qPrintable(code));
            QVERIFY2(inkIn(cell.adjusted(cell.width() - 3, 0, 0, 0)) > 0, qPrintable(code));
            const QImage mark = image.copy(cell);
            marks.insert(QByteArray(reinterpret_cast<const char*>(mark.constBits()), mark.sizeInBytes()));
        }
        // Every one told apart from every other.
        QCOMPARE(marks.size(), codes.size());
    }

    void dragSelectsAndShiftClickExtends()
    {
        area_->load(asText("one two three"));
        const QPoint o = -area_->viewport()->pos();
        const QPoint from = area_->characterRect(1).topLeft() + QPoint(1, 2) + o;
        const QPoint to = area_->characterRect(6).topLeft() + QPoint(1, 2) + o;
        QTest::mousePress(area_->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, area_->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &move);
        QTest::mouseRelease(area_->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(area_->selectedText(), QStringLiteral("ne tw"));
        const QPoint further = area_->characterRect(10).topLeft() + QPoint(1, 2) + o;
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, Qt::ShiftModifier, further);
        QCOMPARE(area_->selectedText(), QStringLiteral("ne two th"));
    }

    void draggingPastTheTopScrollsOnWhileTheMouseStaysStill()
    {
        area_->load(asText(numberedLines(200)));
        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        const std::size_t end = area_->caret();
        const std::size_t top = area_->topOffset();
        const QPoint inside = area_->viewport()->rect().center();
        QTest::mousePress(area_->viewport(), Qt::LeftButton, {}, inside);
        const QPoint above(inside.x(), -5);
        QMouseEvent move(QEvent::MouseMove, above, area_->viewport()->mapToGlobal(above), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &move);
        const std::size_t afterMove = area_->topOffset();
        QVERIFY(afterMove < top);
        QTRY_VERIFY(area_->topOffset() < afterMove);
        QTest::mouseRelease(area_->viewport(), Qt::LeftButton, {}, above);
        const std::size_t released = area_->topOffset();
        QTest::qWait(200);
        QCOMPARE(area_->topOffset(), released);
        // The caret on the top line, the selection reaching down to where the press was.
        QCOMPARE(area_->document().lineOf(area_->caret()), area_->document().lineOf(released));
        QVERIFY(area_->anchor() < end && area_->anchor() > released);
    }

    void doubleClickSelectsAWordAndTripleClickALine()
    {
        area_->load(asText("first line\r\none two three\r\nlast"));
        const QPoint at = area_->characterRect(17).center() - area_->viewport()->pos();
        QTest::mouseDClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), QStringLiteral("two"));
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), QStringLiteral("one two three\n"));
    }

    void aDoubleClickSelectsTheWordOfTheCharacterUnderThePointer_data()
    {
        // In "one two \xE0\xE1\xE2 four": the character and where across it the click is.
        QTest::addColumn<int>("character");
        QTest::addColumn<double>("across");
        QTest::addColumn<QString>("selected");
        QTest::newRow("right half of a word's last letter") << 6 << 0.8 << QStringLiteral("two");
        QTest::newRow("left half of a word's first letter") << 4 << 0.2 << QStringLiteral("two");
        QTest::newRow("right half of a Cyrillic word's last letter") << 10 << 0.8 << QStringLiteral("\u0430\u0431\u0432");
        QTest::newRow("right half of a space") << 7 << 0.8 << QStringLiteral(" ");
        QTest::newRow("right half of the text's last letter") << 15 << 0.8 << QStringLiteral("four");
    }
    // The right half of a word's last letter selected what follows it, the
    // nearest place between characters being after the letter.
    void aDoubleClickSelectsTheWordOfTheCharacterUnderThePointer()
    {
        QFETCH(int, character);
        QFETCH(double, across);
        QFETCH(QString, selected);
        // Large letters, so that a quarter of one is several pixels.
        QFont large = area_->font();
        large.setPixelSize(40);
        area_->setFont(large);
        area_->load(asText("one two \xE0\xE1\xE2 four"));
        const QRect box = area_->characterRect(std::size_t(character)).translated(-area_->viewport()->pos());
        const QPoint at(box.left() + int(box.width() * across), box.center().y());
        QVERIFY(box.contains(at));
        QTest::mouseDClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), selected);
    }

    void anEditDuringAHeldDoubleOrTripleClickKeepsTheSelectionInTheText_data()
    {
        QTest::addColumn<bool>("triple");
        QTest::addColumn<QByteArray>("afterBackspace");
        QTest::addColumn<QByteArray>("afterDelete");
        QTest::newRow("double click, a word") << false << QByteArray("one two\r\nthree four\r\nfive ")
                                              << QByteArray("one ");
        QTest::newRow("triple click, a line") << true << QByteArray("one two\r\nthree four\r\n") << QByteArray();
    }
    // The word or line a held click selected was kept as it was before an
    // edit: the drag after it selected past the text's end, and Delete then
    // crashed or Ctrl+Z brought back text that had never been there.
    void anEditDuringAHeldDoubleOrTripleClickKeepsTheSelectionInTheText()
    {
        QFETCH(bool, triple);
        QFETCH(QByteArray, afterBackspace);
        QFETCH(QByteArray, afterDelete);
        const QByteArray loaded("one two\r\nthree four\r\nfive six");
        area_->load(asText(loaded));
        QWidget* viewport = area_->viewport();
        const QPoint o = -viewport->pos();
        const QPoint six = area_->characterRect(26).center() + o;
        if (triple)
            tripleClickAndHold(viewport, six);
        else
            doubleClickAndHold(viewport, six);
        QTest::keyClick(area_.get(), Qt::Key_Backspace);
        QCOMPARE(bytes(*area_), afterBackspace);
        const QPoint two = area_->characterRect(5).center() + o;
        moveHeldTo(viewport, two);
        releaseAt(viewport, two);
        QVERIFY(area_->selectionEnd() <= area_->document().size());
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(bytes(*area_), afterDelete);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), afterBackspace);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), loaded);
    }

    // Typing over a selection was a step of its own, the letters after it
    // another: Ctrl+Z left "a s cat".
    void typingOverASelectionIsUndoneWithTheTypingAfterIt()
    {
        area_->load(asText("a big cat"));
        area_->setSelection(2, 5);
        QTest::keyClicks(area_.get(), QStringLiteral("sm"));
        QCOMPARE(bytes(*area_), QByteArray("a sm cat"));
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("a big cat"));
    }

    void undoingADeleteLeavesTheCaretBeforeWhatCameBack()
    {
        area_->load(asText("one\r\ntwo"));
        for (const std::size_t at : {std::size_t{1}, std::size_t{3}}) {
            area_->setCaret(at);
            QTest::keyClick(area_.get(), Qt::Key_Delete);
            QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(bytes(*area_), QByteArray("one\r\ntwo"));
            QCOMPARE(area_->caret(), at);
        }
        // Backspace's undo puts the caret after what came back, where it was.
        area_->setCaret(2);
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
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(area_->viewport(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(area_->viewport(), &drop);
        } else if (way == u"input method") {
            commitFromInputMethod(area_.get(), entered);
        } else {
            area_->insert(entered);
        }
        QCOMPARE(bytes(*area_), QByteArray("xa\r\nby"));
    }

    void aDropThatDoesNotEnterWholeIsTakenAsACopy_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<int>("answer");
        QTest::newRow("whole, line breaks and all") << QStringLiteral("a\nb\u0430") << int(Qt::MoveAction);
        QTest::newRow("a character without a code") << QStringLiteral("a\u03B1") << int(Qt::CopyAction);
        QTest::newRow("a zero character") << (QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"))
                                          << int(Qt::CopyAction);
    }
    // A move from elsewhere must not lose there what did not arrive here.
    void aDropThatDoesNotEnterWholeIsTakenAsACopy()
    {
        QFETCH(QString, dropped);
        QFETCH(int, answer);
        QMimeData mime;
        mime.setText(dropped);
        // Shift asks for a move where both are offered.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(5, 5), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(area_->viewport(), &enter);
        QDropEvent drop(QPoint(5, 5), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(drop.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(area_->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(int(drop.dropAction()), answer);
    }

    void theWheelScrollsAndTheCaretStays()
    {
        area_->load(asText(numberedLines(100)));
        area_->setCaret(2);
        const QPoint at = area_->viewport()->rect().center();
        QWheelEvent down(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &down);
        QCOMPARE(area_->topOffset(), area_->document().lineStart(std::size_t(QApplication::wheelScrollLines())));
        QCOMPARE(area_->caret(), std::size_t{2});
        QVERIFY(area_->caretRect().isNull());
        QWheelEvent up(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &up);
        QCOMPARE(area_->topOffset(), std::size_t{0});
        // Typing brings the caret back into view.
        QApplication::sendEvent(area_->viewport(), &down);
        QTest::keyClicks(area_.get(), QStringLiteral("x"));
        QCOMPARE(area_->topOffset(), std::size_t{0});
    }

    // A click or a drop in the margin above the first line on screen went
    // into the line above it, out of sight, and the view scrolled to it.
    void theMarginAboveTheFirstLineOnScreenIsThatLines()
    {
        area_->load(asText(numberedLines(100)));
        area_->setCaret(area_->document().lineStart(60));
        const std::size_t top = area_->topOffset();
        QVERIFY(top > 0);
        const QPoint margin(area_->characterRect(top + 2).center().x() - area_->viewport()->pos().x(), 1);
        QVERIFY(margin.y() < area_->characterRect(top).top() - area_->viewport()->pos().y());
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, margin);
        QCOMPARE(area_->caret(), top + 2);
        QCOMPARE(area_->topOffset(), top);
        QMimeData mime;
        mime.setText(QStringLiteral("x"));
        QDragEnterEvent enter(margin, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &enter);
        QDropEvent drop(margin, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &drop);
        QCOMPARE(area_->document().slice(top, 4), charcount::Text("lixn", 4));
    }

    void theViewGoesNoFurtherThanTheLastLineAtTheBottom()
    {
        area_->load(asText(numberedLines(5)));
        const QPoint at = area_->viewport()->rect().center();
        QWheelEvent down(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, -120 * 10), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &down);
        QCOMPARE(area_->topOffset(), std::size_t{0});
    }

    void droppedTextFromAnotherProgramIsInsertedWithTheCodePageRule()
    {
        area_->load(asText("ab"));
        QMimeData mime;
        mime.setText(QStringLiteral("\u03B1\u0430\n"));
        const QPoint at = area_->characterRect(1).topLeft() - area_->viewport()->pos() + QPoint(1, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &drop);
        QCOMPARE(bytes(*area_), QByteArray("a?\xE0\r\nb"));
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    void draggingTheSelectionMovesItAndCopiesItWithCtrl_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("move") << int(Qt::NoModifier) << QByteArray("one threetwo ");
        QTest::newRow("copy with Ctrl") << int(Qt::ControlModifier) << QByteArray("one two threetwo ");
    }
    void draggingTheSelectionMovesItAndCopiesItWithCtrl()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a drag and drop of a window system (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        QFETCH(int, modifiers);
        QFETCH(QByteArray, text);
        area_->load(asText("one two three"));
        area_->setSelection(4, 8);
        QWidget* viewport = area_->viewport();
        const QPoint o = -viewport->pos();
        const QPoint from = area_->characterRect(5).center() + o;
        const QPoint to = viewport->mapTo(area_->window(), area_->characterRect(13).center() + o);
        QWindow* window = area_->window()->windowHandle();
        // The drag runs its own event loop from the move that starts it.
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QTimer::singleShot(50, this, [&] {
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, keys, to + QPoint(1, 0));
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, keys, to);
            QTest::mouseRelease(window, Qt::LeftButton, keys, to);
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), viewport->mapToGlobal(from + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(bytes(*area_), text);
        // Undone in one step.
        area_->undo();
        QCOMPARE(bytes(*area_), QByteArray("one two three"));
    }

    void aDropWithoutTextIsRefused()
    {
        area_->load(asText("ab"));
        std::unique_ptr<QMimeData> mime(withoutText());
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &drop);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
    }

    void theContextMenuHasTheUsualCommandsInRussian()
    {
        area_->load(asText("ab"));
        area_->setSelection(0, 1);
        QApplication::clipboard()->clear();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), area_->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(area_.get(), &event);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QStringList texts;
        QList<bool> enabled;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text().section(u'\t', 0, 0);
            enabled << action->isEnabled();
        }
        // Qt's own Russian texts for its text areas.
        QCOMPARE(texts, QStringList({QStringLiteral(u"&Отменить действие"), QStringLiteral(u"&Повторить действие"),
                                     QStringLiteral(u"&Вырезать"), QStringLiteral(u"&Копировать"),
                                     QStringLiteral(u"В&ставить"), QStringLiteral(u"Удалить"),
                                     QStringLiteral(u"Выделить всё")}));
        // Undo (the load), no redo, cut, copy, no paste, delete, select all.
        QCOMPARE(enabled, QList<bool>({true, false, true, true, false, true, true}));
        menu->actions().at(3)->trigger(); // cut
        QCOMPARE(bytes(*area_), QByteArray("b"));
        menu->close();
    }

    void anInputMethodsPreeditIsShownAndOnlyTheCommitEntersTheText()
    {
        area_->load(asText("ab"));
        area_->setCaret(1);
        QList<QInputMethodEvent::Attribute> attributes;
        QInputMethodEvent preedit(QStringLiteral("\u0435\u0301"), attributes);
        QApplication::sendEvent(area_.get(), &preedit);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
        commitFromInputMethod(area_.get(), QStringLiteral("\u0451\u03B1"));
        QCOMPARE(bytes(*area_), QByteArray("a\xB8?b"));
        QCOMPARE(area_->caret(), std::size_t{3});
    }

    void thePreeditIsDrawnAtTheCaretAndMovesTheRestOfTheLine()
    {
        // Drawn as the same text would be once committed, but underlined:
        // every row above the underline is the same.
        area_->clearFocus();
        area_->load(asText("xyz"));
        area_->setCaret(1);
        QInputMethodEvent preedit(QStringLiteral("ab"), {});
        QApplication::sendEvent(area_.get(), &preedit);
        const QImage composing = area_->viewport()->grab().toImage();
        QInputMethodEvent done;
        QApplication::sendEvent(area_.get(), &done);
        area_->load(asText("xabyz"));
        const QImage committed = area_->viewport()->grab().toImage();
        const int underline = area_->characterRect(0).top() - area_->viewport()->pos().y()
                              + QFontMetrics(charcount::ui::drawingFont(area_->font())).ascent();
        QVERIFY(composing.copy(0, 0, composing.width(), underline) != QImage()
                && composing.copy(0, 0, composing.width(), underline)
                       == committed.copy(0, 0, committed.width(), underline));
        QVERIFY(composing != committed);
    }

    void aClickWhileComposingCommitsWhereTheTextWasTyped_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("clicked"); // the character whose left part is clicked, before the commit
        QTest::addColumn<QByteArray>("committed");
        QTest::addColumn<int>("caret");
        QTest::newRow("a click before it on its line") << QByteArray("short") << 0 << QByteArray("short\xF1") << 0;
        QTest::newRow("a click on the next line") << QByteArray("short\r\nlong") << 9
                                                  << QByteArray("short\xF1\r\nlong") << 10;
    }
    // The composed text went in where the click put the caret: "\xF1short".
    void aClickWhileComposingCommitsWhereTheTextWasTyped()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, clicked);
        QFETCH(QByteArray, committed);
        QFETCH(int, caret);
        area_->load(asText(text));
        area_->setCaret(5);
        QInputMethodEvent composing(QStringLiteral("\u0441"), {});
        QApplication::sendEvent(area_.get(), &composing);
        const QRect box = area_->characterRect(std::size_t(clicked)).translated(-area_->viewport()->pos());
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 1, box.center().y()));
        QCOMPARE(bytes(*area_), committed);
        QCOMPARE(area_->caret(), std::size_t(caret));
        // Nothing is composed any more: the area shows the text alone.
        area_->clearFocus();
        const QImage shown = area_->viewport()->grab().toImage();
        area_->load(asText(committed));
        QCOMPARE(shown, area_->viewport()->grab().toImage());
    }

    void inputMethodsAreToldTheCaretAndTheTextAroundIt()
    {
        area_->load(asText("first\r\nsec\xE0nd line"));
        area_->setSelection(9, 11);
        QCOMPARE(area_->inputMethodQuery(Qt::ImCursorRectangle).toRect(), area_->caretRect());
        QCOMPARE(area_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("sec\u0430nd line"));
        QCOMPARE(area_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
        QCOMPARE(area_->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
        QCOMPARE(area_->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("c\u0430"));
        QVERIFY(area_->inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(area_->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void shownOffsetsCountEachLineBreakOnce()
    {
        area_->load(asText("ab\r\n\r\ncd"));
        QCOMPARE(area_->shownLength(), std::size_t{6});
        const std::size_t documentOffsets[] = {0, 1, 2, 4, 6, 7, 8};
        for (std::size_t shown = 0; shown < std::size(documentOffsets); ++shown) {
            QCOMPARE(area_->shownOffset(documentOffsets[shown]), shown);
            QCOMPARE(area_->documentOffset(shown), documentOffsets[shown]);
        }
        QCOMPARE(area_->shownText(0, 8), QStringLiteral("ab\n\ncd"));
    }

    void theBlinkRepaintsOnlyTheCaret()
    {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash < 2)
            QSKIP("the caret does not blink here");
        area_->load(asText(numberedLines(50)));
        area_->setCaret(30);
        QTest::qWait(50);
        PaintSpy spy;
        area_->viewport()->installEventFilter(&spy);
        QTest::qWait(flash * 2);
        area_->viewport()->removeEventFilter(&spy);
        QVERIFY(spy.painted.size() >= 2);
        const QRect caret = area_->caretRect().translated(-area_->viewport()->pos());
        for (const QRect& painted : spy.painted)
            QCOMPARE(painted, caret);
    }

    // Ctrl+C and Ctrl+V of a large text once copied it, decoded it and
    // encoded it again.
    void copyAndPasteInsideTheProgramTakeTheBytesThemselves()
    {
        Text loaded(200'000, 'a');
        loaded.replace(100, 4, "\xE0\r\nb");
        const char* storage = loaded.data();
        area_->load(std::move(loaded));
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_C, Qt::ControlModifier);
        const auto* offered = qobject_cast<const OfferedText*>(QApplication::clipboard()->mimeData());
        QVERIFY(offered != nullptr);
        std::vector<const char*> spans;
        offered->snapshot().forEachSpan([&](std::string_view span) { spans.push_back(span.data()); });
        QCOMPARE(spans, std::vector<const char*>{storage});

        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area_->document().size(), std::size_t{400'000});
        QCOMPARE(area_->document().spanAt(200'000).data(), storage);
        QCOMPARE(area_->caret(), std::size_t{400'000});
        QCOMPARE(bytes(*area_).mid(200'100, 4), QByteArray("\xE0\r\nb"));
    }

    // What another program gets: UTF-8 written from the bytes when it asks
    // for bytes, the text when it asks for text; the line breaks as "\n".
    void copiedTextIsOfferedAsUtf8AndAsText()
    {
        area_->load(asText("x\xE0\r\n\x88\xB9"));
        area_->selectAll();
        area_->copy();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime != nullptr);
        QCOMPARE(mime->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(mime->data(QStringLiteral("text/plain")), QByteArray("x\xD0\xB0\n\xE2\x82\xAC\xE2\x84\x96"));
        QCOMPARE(mime->text(), QStringLiteral("x\u0430\n\u20AC\u2116"));
        // The copy stays as it was when the text changes.
        area_->selectAll();
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\u0430\n\u20AC\u2116"));
    }

    // A load after Ctrl+A on a large text kept that text alive for the
    // primary selection until another selection was made.
    void aLoadGivesUpThePrimarySelection()
    {
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("needs a primary selection (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        area_->load(asText("first text"));
        area_->selectAll();
        QVERIFY(clipboard->ownsSelection());
        area_->load(asText("second"));
        QVERIFY(!clipboard->ownsSelection());
        QVERIFY(qobject_cast<const OfferedText*>(clipboard->mimeData(QClipboard::Selection)) == nullptr);
    }

    void theSelectionIsOfferedAsPrimaryAndAMiddleClickPastesIt()
    {
        if (!QApplication::clipboard()->supportsSelection())
            QSKIP("needs a primary selection (run with QT_QPA_PLATFORM=xcb under xvfb-run)");
        area_->load(asText("one \xE0\r\ntwo"));
        QTest::keyClick(area_.get(), Qt::Key_End);
        QTest::keyClick(area_.get(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("\u0430"));
        QTest::keyClick(area_.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("one \u0430\ntwo"));

        // Pasted where the middle button is pressed, the selection staying.
        const QPoint end = area_->characterRect(11).center() - area_->viewport()->pos();
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwo"));
        // What was offered stays offered, the text having changed since.
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, QPoint(1, 1));
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwoone \xE0\r\ntwo"));

        // A primary selection with no text pastes nothing.
        QApplication::clipboard()->setMimeData(withoutText(), QClipboard::Selection);
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
        QTest::mouseClick(area_->viewport(), Qt::MiddleButton, {}, end);
        QCOMPARE(bytes(*area_), QByteArray("one \xE0\r\ntwoone \xE0\r\ntwoone \xE0\r\ntwo"));
    }

private:
    std::unique_ptr<MemoArea> area_;
};

CHARCOUNT_UI_TEST_MAIN(MemoAreaTest)
#include "memoarea_test.moc"
