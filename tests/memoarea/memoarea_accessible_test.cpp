// The text area as assistive technology reads and edits it: its role, its
// text and offsets, the caret and the selection both ways, text by word,
// line and sentence, and edits through the code page rule.
#include "accessible_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"

#include <QAccessible>
#include <QByteArray>
#include <QString>
#include <QTest>

#include <cstddef>

namespace {

// The Russian word for "text", as the form names its text area.
const QString kTextName = QString::fromUtf8("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82");

// A class made from the area, as the form's text area may be.
class DerivedArea : public MemoArea {
    Q_OBJECT
public:
    using MemoArea::MemoArea;
};

} // namespace

class MemoAreaAccessibleTest : public AccessibleAreaFixture {
    Q_OBJECT
private slots:
    void isAnEditableTextNamedAsTheFormNamesIt()
    {
        // As the form's generated code names its text area.
        area_->setAccessibleName(kTextName);
        QCOMPARE(accessible_->text(QAccessible::Name), kTextName);
        QCOMPARE(accessible_->role(), QAccessible::EditableText);
        QVERIFY(accessible_->state().editable);
        QVERIFY(accessible_->state().multiLine);
        QVERIFY(accessible_->state().focusable);
        // The text is reached through the text interface, not through child objects for lines or
        // words.
        QCOMPARE(accessible_->childCount(), 0);
    }

    void aClassMadeFromTheAreaIsTheSameText()
    {
        // Q_OBJECT gives the derived class a class name of its own. Qt looks for an interface
        // under that name first and then under the names of its base classes, which is how the
        // area's interface is found.
        DerivedArea derived;
        derived.load(asText("ab\r\nc"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&derived);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->textInterface() != nullptr);
        // An end of -1 stands for the end of the text.
        QCOMPARE(accessible->textInterface()->text(0, -1), QStringLiteral("ab\nc"));
    }

    void textAndOffsetsCountEachLineBreakAsOneNewline()
    {
        // "ab", CR LF, Cyrillic "vg" (E2 E3), CR LF, CR LF, "e".
        area_->load(asText(QByteArray::fromHex("61620d0ae2e30d0a0d0a65")));
        // Eight characters shown for eleven bytes stored: each of the three CR LF pairs shrinks to
        // one newline, and each Cyrillic byte is one character.
        const QString shown = QStringLiteral("ab\n") + QString::fromUtf8("\xD0\xB2\xD0\xB3") + QStringLiteral("\n\ne");
        QCOMPARE(text_->characterCount(), int(shown.size()));
        QCOMPARE(text_->text(0, -1), shown);
        QCOMPARE(text_->text(0, text_->characterCount()), shown);
        QCOMPARE(text_->text(3, 5), shown.mid(3, 2));
        QCOMPARE(text_->text(2, 3), QStringLiteral("\n"));
        QCOMPARE(text_->text(5, 7), QStringLiteral("\n\n"));
        // A range whose end lies before its start gives an empty text; the two ends are not
        // swapped.
        QCOMPARE(text_->text(4, 2), QString());
    }

    void caretBothWays_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("at the line break") << 2 << 2;
        QTest::newRow("after the line break") << 3 << 4;
        // Two line breaks come before this place, so the stored offset is two higher than the
        // shown one: 7 against 9, both before the "f".
        QTest::newRow("on the third line") << 7 << 9;
        QTest::newRow("end") << 8 << 10;
    }
    void caretBothWays()
    {
        QFETCH(int, shown);
        QFETCH(int, stored);
        area_->load(asText("ab\r\ncd\r\nef"));
        text_->setCursorPosition(shown);
        QCOMPARE(area_->caret(), std::size_t(stored));
        QCOMPARE(text_->cursorPosition(), shown);
        // The caret is moved away first, so that the last comparison depends on the area's own
        // setCaret() and not on the place left by the interface.
        area_->setCaret(0);
        area_->setCaret(std::size_t(stored));
        QCOMPARE(text_->cursorPosition(), shown);
    }

    void selectionBothWays()
    {
        area_->load(asText("ab\r\ncd\r\nef"));
        QCOMPARE(text_->selectionCount(), 0);
        text_->setSelection(0, 1, 4);
        // Shown 1 to 4 takes in one line break, so the caret lands on stored 5 while the anchor
        // stays 1. The caret goes to the end of the range.
        QCOMPARE(area_->anchor(), std::size_t{1});
        QCOMPARE(area_->caret(), std::size_t{5});
        QCOMPARE(area_->selectedText(), QStringLiteral("b\nc"));
        QCOMPARE(text_->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text_->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 4);

        // Backwards, from the area's side.
        area_->setSelection(9, 4);
        // The anchor at stored 9 is shown 7 and the caret at stored 4 is shown 3. The interface
        // gives the smaller offset first whichever way the selection was made; the cursor position
        // is what tells the direction.
        text_->selection(0, &start, &end);
        QCOMPARE(start, 3);
        QCOMPARE(end, 7);
        QCOMPARE(text_->cursorPosition(), 3);

        // One selection only: adding one replaces it.
        text_->addSelection(6, 8);
        QCOMPARE(text_->selectionCount(), 1);
        text_->selection(0, &start, &end);
        QCOMPARE(start, 6);
        QCOMPARE(end, 8);

        text_->removeSelection(0);
        QCOMPARE(text_->selectionCount(), 0);
        // Removing the selection leaves the caret where the selection ended.
        QCOMPARE(text_->cursorPosition(), 8);
        QVERIFY(!area_->hasSelection());
    }

    void textAroundAnOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("where"); // -1 before, 0 at, 1 after
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");

        // "Hello, world. Again\nsecond line\n"
        const int word = QAccessible::WordBoundary;
        const int paragraph = QAccessible::ParagraphBoundary;
        const int line = QAccessible::LineBoundary;
        const int character = QAccessible::CharBoundary;
        const int sentence = QAccessible::SentenceBoundary;
        QTest::newRow("character at") << 1 << character << 0 << QStringLiteral("e") << 1;
        QTest::newRow("character before") << 1 << character << -1 << QStringLiteral("H") << 0;
        QTest::newRow("character after") << 1 << character << 1 << QStringLiteral("l") << 2;
        QTest::newRow("the line break is one character") << 19 << character << 0 << QStringLiteral("\n") << 19;
        QTest::newRow("word at its start") << 7 << word << 0 << QStringLiteral("world. ") << 7;
        QTest::newRow("word at its middle") << 9 << word << 0 << QStringLiteral("world. ") << 7;
        QTest::newRow("what follows a word is the word's") << 5 << word << 0 << QStringLiteral("Hello, ") << 0;
        QTest::newRow("word before") << 9 << word << -1 << QStringLiteral("Hello, ") << 0;
        QTest::newRow("word after, with its line break") << 9 << word << 1 << QStringLiteral("Again\n") << 14;
        QTest::newRow("word after a line break") << 16 << word << 1 << QStringLiteral("second ") << 20;
        QTest::newRow("the last word at the end") << 32 << word << 0 << QStringLiteral("line\n") << 27;
        QTest::newRow("sentence at") << 15 << sentence << 0 << QStringLiteral("Again\n") << 14;
        QTest::newRow("sentence before") << 15 << sentence << -1 << QStringLiteral("Hello, world. ") << 0;
        QTest::newRow("line at, with its line break") << 3 << line << 0 << QStringLiteral("Hello, world. Again\n") << 0;
        QTest::newRow("line after") << 3 << line << 1 << QStringLiteral("second line\n") << 20;
        QTest::newRow("line before") << 25 << line << -1 << QStringLiteral("Hello, world. Again\n") << 0;
        QTest::newRow("no line before the first") << 3 << line << -1 << QString() << -1;
        QTest::newRow("the empty last line") << 32 << line << 0 << QString() << 32;
        QTest::newRow("line before the empty last one") << 32 << line << -1 << QStringLiteral("second line\n") << 20;
        QTest::newRow("paragraph at") << 25 << paragraph << 0 << QStringLiteral("second line\n") << 20;
        QTest::newRow("no paragraph after the last") << 32 << paragraph << 1 << QString() << -1;
        QTest::newRow("past the end") << 33 << word << 0 << QString() << -1;
    }
    void textAroundAnOffset()
    {
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(int, where);
        QFETCH(QString, expected);
        QFETCH(int, start);
        area_->load(asText("Hello, world. Again\r\nsecond line\r\n"));
        QCOMPARE(text_->characterCount(), 32);
        const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
        int from = -2;
        int to = -2;
        const QString found = where < 0   ? text_->textBeforeOffset(offset, type, &from, &to)
                              : where > 0 ? text_->textAfterOffset(offset, type, &from, &to)
                                          : text_->textAtOffset(offset, type, &from, &to);
        QCOMPARE(found, expected);
        QCOMPARE(from, start);
        QCOMPARE(to, start < 0 ? -1 : start + int(expected.size()));
    }

    // Line by line as a reader moves with Up and Down: each line whole with
    // its line break, an empty line its line break alone, the last line to
    // the text's end.
    void linesAtAnOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");

        // "one two\n\nthree"
        QTest::newRow("at a line's start") << 0 << QStringLiteral("one two\n") << 0;
        QTest::newRow("at a line's last character") << 6 << QStringLiteral("one two\n") << 0;
        QTest::newRow("at a CR LF") << 7 << QStringLiteral("one two\n") << 0;
        QTest::newRow("an empty line") << 8 << QStringLiteral("\n") << 8;
        QTest::newRow("the last line") << 9 << QStringLiteral("three") << 9;
        QTest::newRow("the last line at the text's end") << 14 << QStringLiteral("three") << 9;
    }
    void linesAtAnOffset()
    {
        QFETCH(int, offset);
        QFETCH(QString, expected);
        QFETCH(int, start);
        area_->load(asText("one two\r\n\r\nthree"));
        int from = -2;
        int to = -2;
        QCOMPARE(text_->textAtOffset(offset, QAccessible::LineBoundary, &from, &to), expected);
        QCOMPARE(from, start);
        QCOMPARE(to, start + int(expected.size()));
    }

    // A reader speaks a line run of attributes by run of attributes: plain
    // text is one run, wherever it is asked, so that no run cuts a line.
    void theWholeTextIsOneRunOfAttributes_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("at the start") << 0 << 0 << 14;
        QTest::newRow("at a line's last character") << 6 << 0 << 14;
        QTest::newRow("at a line break") << 7 << 0 << 14;
        QTest::newRow("at the end") << 14 << 0 << 14;
        QTest::newRow("past the end") << 15 << -1 << -1;
        QTest::newRow("before the start") << -2 << -1 << -1;
    }
    void theWholeTextIsOneRunOfAttributes()
    {
        QFETCH(int, offset);
        QFETCH(int, start);
        QFETCH(int, end);
        area_->load(asText("one two\r\n\r\nthree"));
        int from = -2;
        int to = -2;
        QCOMPARE(text_->attributes(offset, &from, &to), QString());
        QCOMPARE(from, start);
        QCOMPARE(to, end);
    }

    // A reader skips a character that has nothing to say: a control
    // character and code 0x98 are given as the symbols that name them, one
    // character each, so that the offsets stay the area's.
    void charactersWithNothingToSayAreGivenAsTheirSymbols_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("code 0x98") << QByteArray("a\x98z") << QStringLiteral("a\uFFFDz");
        QTest::newRow("start of heading") << QByteArray("a\x01z") << QStringLiteral("a\u2401z");
        QTest::newRow("escape") << QByteArray("a\x1Bz") << QStringLiteral("a\u241Bz");
        QTest::newRow("delete") << QByteArray("a\x7Fz") << QStringLiteral("a\u2421z");
        QTest::newRow("unit separator") << QByteArray("a\x1Fz") << QStringLiteral("a\u241Fz");
        QTest::newRow("tab and line break stay") << QByteArray("a\tb\r\nz") << QStringLiteral("a\tb\nz");
    }
    void charactersWithNothingToSayAreGivenAsTheirSymbols()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        area_->load(asText(stored));
        QCOMPARE(text_->text(0, -1), read);
        int start = -1;
        int end = -1;
        QCOMPARE(text_->textAtOffset(1, QAccessible::CharBoundary, &start, &end), read.mid(1, 1));
        const qsizetype lineEnd = read.indexOf(u'\n');
        QCOMPARE(text_->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
                 lineEnd < 0 ? read : read.left(lineEnd + 1));
    }

    void aLineIsALineAsShownWhenALongLineWraps()
    {
        QByteArray words;
        for (int i = 0; i < 60; ++i)
            words += "word" + QByteArray::number(i) + ' ';
        area_->load(asText(words + "\r\nnext"));
        // The paragraph includes its line break, counted as one character: ten words of 6
        // characters and fifty of 7 make 410, so it ends at 411.
        const int paragraphEnd = int(words.size()) + 1;
        int offset = 0;
        int lines = 0;
        // Each line's end is the offset asked for next, and each must start exactly there, so the
        // lines cover the paragraph with no gap or overlap. A line that didn't advance would fail
        // the check on its end, which keeps the loop from running forever.
        while (offset < paragraphEnd) {
            int start = -1;
            int end = -1;
            const QString line = text_->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, offset);
            QVERIFY(end > start);
            // Every character of a line is on the same row, and the next
            // line starts on a lower one.
            const int top = text_->characterRect(start).top();
            // The last character may be the space at the wrap or the line break; it too has a
            // place on its line's row.
            QCOMPARE(text_->characterRect(end - 1).top(), top);
            if (end < text_->characterCount())
                QVERIFY(text_->characterRect(end).top() > top);
            QCOMPARE(line, text_->text(start, end));
            offset = end;
            ++lines;
        }
        QCOMPARE(offset, paragraphEnd);
        // Guards the test itself: if the words fitted on one row, the checks above would say
        // nothing about wrapping.
        QVERIFY(lines > 1);
        int start = -1;
        int end = -1;
        // A paragraph takes in all the rows that a line splits it into.
        QCOMPARE(text_->textAtOffset(5, QAccessible::ParagraphBoundary, &start, &end),
                 QString::fromLatin1(words) + u'\n');
    }

    // A reader's insert once stored a zero character, which no load can
    // hold and at which the reader's own view of the text then ended.
    void aReadersInsertEndsAtItsFirstZeroCharacter()
    {
        area_->load(asText("ab"));
        editable_->insertText(1, QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y"));
        // The text is cut at the zero character, so "y" is dropped and not joined to "x".
        QCOMPARE(bytes(*area_), QByteArray("axb"));
        accessible_->setText(QAccessible::Value, QStringLiteral("p") + QChar(u'\0') + QStringLiteral("q"));
        // Setting the value replaces the whole text, under the same rule.
        QCOMPARE(bytes(*area_), QByteArray("p"));
    }

    void editsGoThroughTheCodePageRule()
    {
        area_->load(asText("ab\r\ncd"));
        // A CJK character has no Windows-1251 code; the euro sign has one.
        editable_->insertText(1, QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\x80"));
        // The euro sign becomes the byte 88 and the CJK character a question mark; each is still
        // one character, so shown offsets are unaffected.
        QCOMPARE(bytes(*area_), QByteArray("a\x88?b\r\ncd"));
        // Shown 5 to 7 is "cd", stored one byte further on. The "\n" in the new text is stored as
        // CR LF.
        editable_->replaceText(5, 7, QString::fromUtf8("\xE4\xB8\x80\n"));
        QCOMPARE(bytes(*area_), QByteArray("a\x88?b\r\n?\r\n"));
        // Shown 3 to 5 is "b" and the line break after it: both bytes of CR LF go, never one
        // alone.
        editable_->deleteText(3, 5);
        QCOMPARE(bytes(*area_), QByteArray("a\x88??\r\n"));
        accessible_->setText(QAccessible::Value, QString::fromUtf8("x\xE4\xB8\x80y\nz"));
        QCOMPARE(bytes(*area_), QByteArray("x?y\r\nz"));
        // Each edit is a step of its own.
        area_->undo();
        // One undo takes back just the replaced value; the deletion before it stays done.
        QCOMPARE(bytes(*area_), QByteArray("a\x88??\r\n"));
    }

    void anEmptyEditLeavesTheCaret()
    {
        area_->load(asText("abc"));
        area_->setCaret(1);
        // Both edits name a place away from the caret, so an edit that moved the caret before
        // finding it had nothing to do would be caught.
        editable_->deleteText(2, 2);
        editable_->insertText(3, {});
        QCOMPARE(area_->caret(), std::size_t{1});
        QCOMPARE(bytes(*area_), QByteArray("abc"));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaAccessibleTest)
#include "memoarea_accessible_test.moc"
