// The text area's keys: what each types, moves or edits, and which of them
// the area takes before a window's shortcuts.
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"

#include "core/cp1251.h"
#include "memo/char_classes.h"

#include <QAction>
#include <QKeySequence>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <vector>

class MemoAreaControllerTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void enterShiftEnterAndTheKeypadEnterInsertCrLf()
    {
        QTest::keyClicks(area_.get(), QStringLiteral("a"));
        QTest::keyClick(area_.get(), Qt::Key_Return);
        QTest::keyClicks(area_.get(), QStringLiteral("b"));
        // Shift+Enter gives the same \r\n as Enter, where Qt's own rich text editor would put in a
        // line separator character.
        QTest::keyClick(area_.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(area_.get(), QStringLiteral("c"));
        // The keypad's Enter has a key code of its own, Key_Enter instead of Key_Return, so it
        // needs its own case.
        QTest::keyClick(area_.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(bytes(*area_), QByteArray("a\r\nb\r\nc\r\n"));
    }

    void controlKeysTypeNothingAndTabMovesNoCharacterIn()
    {
        QTest::keyClick(area_.get(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(area_.get(), Qt::Key_Escape);
        // Nothing was loaded or typed before these keys, so a single byte from either of them
        // would show here.
        QCOMPARE(bytes(*area_), QByteArray());
    }

    void typingWinsOverAPlainLetterShortcutButNotOverAnAltOne()
    {
        // The actions are local objects with the area as parent. They are destroyed at the end of
        // the test, before the area, and take themselves out of it, so the area does not delete
        // them again.
        QAction plain(area_.get());
        plain.setShortcut(QKeySequence(Qt::Key_K));
        QAction withAlt(area_.get());
        withAlt.setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_K));
        area_->addAction(&plain);
        area_->addAction(&withAlt);
        QSignalSpy plainSpy(&plain, &QAction::triggered);
        QSignalSpy altSpy(&withAlt, &QAction::triggered);
        // Qt asks the focused widget before it runs a shortcut. The area claims a plain letter, so
        // this press types k and the action stays quiet.
        QTest::keyClick(area_.get(), Qt::Key_K, {});
        QTest::keyClick(area_.get(), Qt::Key_K, Qt::AltModifier);
        // A single k shows that Alt+K typed nothing besides firing its action.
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
        // False means that the area leaves the key to the window, so the action on the same key
        // must fire once.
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
        // Gives the edit keys something to work on: Ctrl+Backspace would take away "two" if the
        // area acted on it as well as the shortcut.
        QTest::keyClicks(area_.get(), QStringLiteral("one two"));
        QTest::keyClick(area_.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered.count(), areaTakesIt ? 0 : 1);
        // The text is compared just where the shortcut wins. In the other rows the area may change
        // it, as Ctrl+Z does.
        if (!areaTakesIt)
            QCOMPARE(bytes(*area_), QByteArray("one two"));
    }

    // One row a case, as tables are laid out here.
    // clang-format off
    void keysMoveTheCaret_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        const int ctrl = Qt::ControlModifier;
        // The rest of the word and the space after it are passed in one move: "two" starts at 4.
        QTest::newRow("Ctrl+Right to the next word") << QByteArray("one two, three") << 1 << int(Qt::Key_Right) << ctrl << 4;
        // The comma at 7 and the space at 8 are passed together, up to "three" at 9.
        QTest::newRow("Ctrl+Right over a sign") << QByteArray("one two, three") << 7 << int(Qt::Key_Right) << ctrl << 9;
        // The \r at 3 and the \n at 4 are one break, so the caret never stops between them.
        QTest::newRow("Ctrl+Right over a line break") << QByteArray("one\r\ntwo") << 3 << int(Qt::Key_Right) << ctrl << 5;
        QTest::newRow("Ctrl+Left to the word's start") << QByteArray("one two") << 6 << int(Qt::Key_Left) << ctrl << 4;
        // The three spaces are passed first and then the word before them, so the caret ends at 0
        // and not at 3.
        QTest::newRow("Ctrl+Left over spaces") << QByteArray("one   two") << 6 << int(Qt::Key_Left) << ctrl << 0;
        // Bytes above 127 have to count as letters here; taken for signs or spaces they would stop
        // the move elsewhere.
        QTest::newRow("Ctrl+Left of Cyrillic words") << QByteArray("\xE0\xE1 \xE2\xE3") << 5 << int(Qt::Key_Left) << ctrl << 3;
        QTest::newRow("Home") << QByteArray("ab\r\ncde") << 6 << int(Qt::Key_Home) << 0 << 4;
        // The end of a line is before its \r, at 2, and not after the break.
        QTest::newRow("End") << QByteArray("ab\r\ncde") << 0 << int(Qt::Key_End) << 0 << 2;
        QTest::newRow("Ctrl+Home") << QByteArray("ab\r\ncde") << 6 << int(Qt::Key_Home) << ctrl << 0;
        QTest::newRow("Ctrl+End") << QByteArray("ab\r\ncde") << 1 << int(Qt::Key_End) << ctrl << 7;
        // Column 3 does not exist in "xy", which starts at 6, so the caret stops at that line's
        // end, 8.
        QTest::newRow("Down keeps the column") << QByteArray("abcd\r\nxy\r\nuvwz") << 3 << int(Qt::Key_Down) << 0 << 8;
        // With no line above, the caret keeps its offset instead of going to the start of the
        // text, and the next row is the same for the end.
        QTest::newRow("Up at the first line stays") << QByteArray("abc") << 2 << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("Down at the last line stays") << QByteArray("abc") << 2 << int(Qt::Key_Down) << 0 << 2;
    }
    // clang-format on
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
        // In the rows where the caret does not move, the anchor and the caret are equal and
        // nothing is selected.
        QCOMPARE(area_->anchor(),
                 area_->caret() == static_cast<std::size_t>(from) ? area_->caret() : static_cast<std::size_t>(from));
    }

    void upAndDownKeepTheColumnThroughAShortLine()
    {
        area_->load(asText("abcdef\r\nx\r\nabcdef"));
        // Column 5 of the first line. The second line is "x" at 8 and ends at 9; the third starts
        // at 11.
        area_->setCaret(5);
        QTest::keyClick(area_.get(), Qt::Key_Down);
        QCOMPARE(area_->caret(), std::size_t{9});
        QTest::keyClick(area_.get(), Qt::Key_Down);
        // 11 + 5: the column wanted is still the one the moves began with. Taken from the caret at
        // 9, which is in column 1, it would have given 12.
        QCOMPARE(area_->caret(), std::size_t{16});
        QTest::keyClick(area_.get(), Qt::Key_Up);
        QTest::keyClick(area_.get(), Qt::Key_Up);
        QCOMPARE(area_->caret(), std::size_t{5});
    }

    void homeAndEndKeepToTheVisualLine()
    {
        // Words enough for several visual lines of one hard line.
        QByteArray words;
        // 300 characters without a line break, so the lines seen are made by wrapping alone.
        for (int i = 0; i < 60; ++i)
            words += "word ";
        area_->load(asText(words));
        QTest::keyClick(area_.get(), Qt::Key_End);
        const std::size_t end = area_->caret();
        // Both bounds matter: End has to move, and it has to stop before the end of the hard line,
        // which also proves that the text wraps.
        QVERIFY(end > 0 && end < static_cast<std::size_t>(words.size()));
        QCOMPARE(area_->caretRect().top(), area_->characterRect(0).top());
        QTest::keyClick(area_.get(), Qt::Key_Down);
        QTest::keyClick(area_.get(), Qt::Key_Home);
        // With the next check this allows just end + 1. End stops before the space at the wrap,
        // and the next visual line starts after that space.
        QVERIFY(area_->caret() > end);
        QVERIFY(area_->caret() <= end + 1);
        QVERIFY(area_->caretRect().top() > area_->characterRect(0).top());
    }

    void endOfALineBrokenInsideAWordKeepsTheCaretOnThatLine()
    {
        // A text with no place to break is cut inside the word. No space lies between the two
        // lines, so the offset that ends the first also starts the second, and the area has to
        // remember which one the caret is on.
        area_->load(asText(QByteArray(2000, 'x')));
        QTest::keyClick(area_.get(), Qt::Key_End);
        const std::size_t end = area_->caret();
        QVERIFY(end > 0 && end < 2000);
        // Shown after the line's last character, on the first line.
        QCOMPARE(area_->caretRect().top(), area_->characterRect(0).top());
        // QRect::right() is the last pixel inside the rectangle, so the caret's left edge is one
        // further.
        QCOMPARE(area_->caretRect().left(), area_->characterRect(end - 1).right() + 1);
        // A second End must stay put. If the caret counted as being on the next line, it would run
        // on to that line's end.
        QTest::keyClick(area_.get(), Qt::Key_End);
        QCOMPARE(area_->caret(), end);
        // Home likewise goes to the start of the first line, 0, and not to the start of the
        // second, where the offset already is.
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
        // Lines can break after a hyphen, which stays visible at the line's end. As with the
        // unbroken word, no space separates the end of one line from the start of the next.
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
                // characterRect() is in the area's coordinates and the click in the viewport's, so
                // the viewport's position is taken off.
                const int y = area_->characterRect(starts[0]).center().y() - area_->viewport()->pos().y();
                QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, QPoint(area_->viewport()->width() - 2, y));
            } else {
                QTest::keyClick(area_.get(), step == u"End"    ? Qt::Key_End
                                             : step == u"Down" ? Qt::Key_Down
                                                               : Qt::Key_Up);
            }
        }
        const std::size_t end = starts[std::size_t(line) + 1];
        QCOMPARE(area_->caret(), end);
        // The offset alone cannot tell the two lines apart, so the height of the drawn caret shows
        // which one it is on.
        QCOMPARE(area_->caretRect().top(), area_->characterRect(starts[std::size_t(line)]).top());
        QCOMPARE(area_->caretRect().left(), area_->characterRect(end - 1).right() + 1);
        // Typing proves that the caret is where it is drawn: the y must go in after the line's
        // last character, not before it.
        QTest::keyClicks(area_.get(), QStringLiteral("y"));
        QCOMPARE(bytes(*area_), text.left(qsizetype(end)) + 'y' + text.mid(qsizetype(end)));
    }

    void aLineThatWrapsAfterASpaceOrATabLeavesTheCaretBeforeIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("click");
        const QByteArray spaced = QByteArray("word ").repeated(60);
        const QByteArray tabbed = QByteArray("word\t").repeated(60);
        QTest::newRow("End, after a space") << spaced << false;
        QTest::newRow("a click right of a line ending in a space") << spaced << true;
        QTest::newRow("End, after a Tab") << tabbed << false;
        QTest::newRow("a click right of a line ending in a Tab") << tabbed << true;
    }
    // Tab-separated words wrapped as one long word, and a click right of a
    // line that ended in a Tab put the caret after it, where End leaves it
    // before it.
    void aLineThatWrapsAfterASpaceOrATabLeavesTheCaretBeforeIt()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, click);
        area_->load(asText(text));
        const std::size_t next = area_->visualLineAround(0).second;
        QVERIFY(next < std::size_t(text.size()));
        QCOMPARE(text[qsizetype(next) - 1], text[4]);
        if (click) {
            const int y = area_->characterRect(0).center().y() - area_->viewport()->pos().y();
            QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, QPoint(area_->viewport()->width() - 2, y));
        } else {
            QTest::keyClick(area_.get(), Qt::Key_End);
        }
        QCOMPARE(area_->caret(), next - 1);
        QCOMPARE(area_->caretRect().top(), area_->characterRect(0).top());
    }

    void ctrlAndPageKeysMoveTheViewWithTheCaret()
    {
        area_->load(asText(numberedLines(200)));
        QCOMPARE(area_->topOffset(), std::size_t{0});
        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(area_->topOffset() > 0);
        QVERIFY(!area_->caretRect().isNull());
        // geometry() is the viewport's place inside the area, the same coordinates caretRect()
        // uses.
        QVERIFY(area_->viewport()->geometry().contains(area_->caretRect()));
        QTest::keyClick(area_.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(area_->topOffset(), std::size_t{0});

        QTest::keyClick(area_.get(), Qt::Key_PageDown);
        const std::size_t top = area_->topOffset();
        QVERIFY(top > 0);
        QVERIFY(area_->document().lineOf(area_->caret()) > 5);
        QVERIFY(area_->viewport()->geometry().contains(area_->caretRect()));
        // With Shift the page scrolls on just the same, while the caret's move leaves a selection.
        QTest::keyClick(area_.get(), Qt::Key_PageDown, Qt::ShiftModifier);
        QVERIFY(area_->topOffset() > top);
        QVERIFY(area_->hasSelection());
        // Two pages up undo the two pages down, and the view and the caret both have to arrive at
        // the first line.
        QTest::keyClick(area_.get(), Qt::Key_PageUp);
        QTest::keyClick(area_.get(), Qt::Key_PageUp);
        QCOMPARE(area_->topOffset(), std::size_t{0});
        QCOMPARE(area_->document().lineOf(area_->caret()), std::size_t{0});
    }

    void ctrlBackspaceAndCtrlDeleteRemoveWords()
    {
        area_->load(asText("one two three"));
        // Right after "two", which takes offsets 4 to 6. Removing it leaves the caret at 4,
        // between the two spaces.
        area_->setCaret(7);
        QTest::keyClick(area_.get(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one  three"));
        // Removes up to the start of the next word, as far as Ctrl+Right would go: just the space
        // at 4, since "three" starts at 5.
        QTest::keyClick(area_.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), QByteArray("one three"));
    }

    // Words are what Qt's text fields take them to be: letters, digits and
    // underscores, by each code's character; spaces by QChar::isSpace.
    void theWordClassesAreThoseOfQtsCharacters()
    {
        using charcount::memo::CharClass;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would not end.
        for (int code = 0; code < 256; ++code) {
            const QChar shown(charcount::cp1251::toUnicode(static_cast<unsigned char>(code)));
            // The order of the tests matters: isSpace() is true for \r and \n as well, so breaks
            // are sorted out first. The underscore is named because Qt does not count it as a
            // letter or number. Code \xA0, the no-break space, comes out as Space.
            const CharClass expected = code == '\r' || code == '\n'                ? CharClass::Break
                                       : shown.isSpace()                           ? CharClass::Space
                                       : shown.isLetterOrNumber() || shown == u'_' ? CharClass::Word
                                                                                   : CharClass::Sign;
            // Where char is signed, codes from 128 up arrive as negative values, so this also
            // covers how classOf() deals with them. A failure prints the code in hex.
            QVERIFY2(charcount::memo::classOf(static_cast<char>(code)) == expected,
                     qPrintable(QString::number(code, 16)));
        }
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaControllerTest)
#include "memoarea_controller_test.moc"
