// The text area and the mouse: clicks, drags that select, the wheel and the
// context menu.
#include "drop.h"
#include "held_mouse.h"
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_catalogue.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"

#include "core/text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cstddef>

class MemoAreaPointerTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void aClickPlacesTheCaretWhereTheCharacterIsDrawn()
    {
        area_->load(asText("abc\tdef \xE0\xE1\xE2\r\nsecond line\x01\x98 end"));
        // The offsets take in the tab (3), the CR that ends the first line (11), the first
        // character of the second line (13) and the bytes 0x01 and 0x98 (24 and 25). Offset 12 is
        // left out, being between CR and LF, where no caret may stand.
        for (std::size_t offset : {0, 2, 3, 5, 9, 11, 13, 20, 24, 25, 27}) {
            const QRect character = area_->characterRect(offset);
            QVERIFY(!character.isNull());
            // A quarter of the width left of the centre is a quarter of the way across the
            // character, so the nearest place for the caret is before it. The centre itself would
            // be a tie between the two sides.
            QTest::mouseClick(area_->viewport(), Qt::LeftButton, {},
                              character.center() - area_->viewport()->pos() - QPoint(character.width() / 4, 0));
            QCOMPARE(area_->caret(), offset);
            // offsetAt() takes the area's own coordinates, so the viewport's position is not
            // subtracted here.
            QCOMPARE(area_->offsetAt(character.center() - QPoint(character.width() / 4, 0)), offset);
        }
    }

    void dragSelectsAndShiftClickExtends()
    {
        area_->load(asText("one two three"));
        const QPoint o = -area_->viewport()->pos();
        // One pixel in from the left edge of the character, so the press lands before it, at
        // offset 1.
        const QPoint from = area_->characterRect(1).topLeft() + QPoint(1, 2) + o;
        const QPoint to = area_->characterRect(6).topLeft() + QPoint(1, 2) + o;
        QTest::mousePress(area_->viewport(), Qt::LeftButton, {}, from);
        // The event is built by hand so that it names the left button as held, with no button
        // changing, as a move during a drag does.
        QMouseEvent move(QEvent::MouseMove, to, area_->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(area_->viewport(), &move);
        QTest::mouseRelease(area_->viewport(), Qt::LeftButton, {}, to);
        // From offset 1 up to, not including, offset 6 of "one two three".
        QCOMPARE(area_->selectedText(), QStringLiteral("ne tw"));
        const QPoint further = area_->characterRect(10).topLeft() + QPoint(1, 2) + o;
        // Shift keeps the anchor the drag left at 1 and moves just the other end, to 10.
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, Qt::ShiftModifier, further);
        QCOMPARE(area_->selectedText(), QStringLiteral("ne two th"));
    }

    void draggingPastTheTopScrollsOnWhileTheMouseStaysStill()
    {
        area_->load(asText(numberedLines(200)));
        QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
        const std::size_t end = area_->caret();
        const std::size_t top = area_->topOffset();
        // The press is at mid-view, so the anchor falls on a line between the top one and the end
        // of the text; the last check relies on that.
        const QPoint inside = area_->viewport()->rect().center();
        QTest::mousePress(area_->viewport(), Qt::LeftButton, {}, inside);
        // Five pixels above the viewport, near enough to be a small overshoot of the hand.
        const QPoint above(inside.x(), -5);
        QMouseEvent move(QEvent::MouseMove, above, area_->viewport()->mapToGlobal(above), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(area_->viewport(), &move);
        const std::size_t afterMove = area_->topOffset();
        QVERIFY(afterMove < top);
        // No further event is sent, so this second scroll can come only from a timer running while
        // the button is held.
        QTRY_VERIFY(area_->topOffset() < afterMove);
        QTest::mouseRelease(area_->viewport(), Qt::LeftButton, {}, above);
        const std::size_t released = area_->topOffset();
        // Long enough for a timer still running after the release to move the view and fail the
        // comparison.
        QTest::qWait(200);
        QCOMPARE(area_->topOffset(), released);
        // The caret on the top line, the selection reaching down to where the press was.
        QCOMPARE(area_->document().lineOf(area_->caret()), area_->document().lineOf(released));
        QVERIFY(area_->anchor() < end && area_->anchor() > released);
    }

    void doubleClickSelectsAWordAndTripleClickALine()
    {
        area_->load(asText("first line\r\none two three\r\nlast"));
        // Offset 17 is the "w" of "two": the first line has ten characters, its break two, and
        // "one " four more.
        const QPoint at = area_->characterRect(17).center() - area_->viewport()->pos();
        QTest::mouseDClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), QStringLiteral("two"));
        // This click follows the double click at once and at the same point, so it counts as the
        // third. The line is selected with its break, which selectedText() gives as a single "\n".
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), QStringLiteral("one two three\n"));
    }

    // One row a case, as tables are laid out here.
    // clang-format off
    void aDoubleClickSelectsTheWordOfTheCharacterUnderThePointer_data()
    {
        // In "one two \xE0\xE1\xE2 four": the character and where across it the click is.
        QTest::addColumn<int>("character");
        // The fraction of the character's width from its left edge: above 0.5 the nearest caret
        // place is after the character, below it before.
        QTest::addColumn<double>("across");
        QTest::addColumn<QString>("selected");
        QTest::newRow("right half of a word's last letter") << 6 << 0.8 << QStringLiteral("two");
        QTest::newRow("left half of a word's first letter") << 4 << 0.2 << QStringLiteral("two");
        QTest::newRow("right half of a Cyrillic word's last letter") << 10 << 0.8 << QStringLiteral("\u0430\u0431\u0432");
        // A space between two words is selected by itself, without either neighbour.
        QTest::newRow("right half of a space") << 7 << 0.8 << QStringLiteral(" ");
        QTest::newRow("right half of the text's last letter") << 15 << 0.8 << QStringLiteral("four");
    }
    // clang-format on
    // The right half of a word's last letter selected what follows it, the
    // nearest place between characters being after the letter.
    void aDoubleClickSelectsTheWordOfTheCharacterUnderThePointer()
    {
        QFETCH(int, character);
        QFETCH(double, across);
        QFETCH(QString, selected);
        // Large letters, so that a quarter of one is several pixels.
        QFont large = area_->font();
        // The font is set before the load and before any rectangle is asked for, so the boxes
        // below belong to the large letters.
        large.setPixelSize(40);
        area_->setFont(large);
        area_->load(asText("one two \xE0\xE1\xE2 four"));
        const QRect box = area_->characterRect(std::size_t(character)).translated(-area_->viewport()->pos());
        // For a letter 20 pixels wide, 0.8 gives 16 pixels from the left, past the middle at 10.
        const QPoint at(box.left() + int(box.width() * across), box.center().y());
        // Guards the case itself: a point outside the box would be testing a neighbouring
        // character.
        QVERIFY(box.contains(at));
        QTest::mouseDClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), selected);
    }

    // clang-format off
    void aDoubleClickOnTheFirstOrLastPixelColumnOfACharacterSelectsItsWord_data()
    {
        // In "alpha beta gamma", whose characters start between whole pixels
        // in the tests' font: the character and the column of its box.
        QTest::addColumn<int>("character");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first column of the g of gamma") << 11 << false << QStringLiteral("gamma");
        QTest::newRow("first column of the b of beta") << 6 << false << QStringLiteral("beta");
        QTest::newRow("first column of the l of alpha") << 1 << false << QStringLiteral("alpha");
        QTest::newRow("last column of the a of beta") << 9 << true << QStringLiteral("beta");
        QTest::newRow("first column of the space before gamma") << 10 << false << QStringLiteral(" ");
        QTest::newRow("last column of the space before gamma") << 10 << true << QStringLiteral(" ");
    }
    // clang-format on
    // A click on a character's first pixel column selected the word before
    // it: the point was taken as the column's left edge, left of where the
    // character starts.
    void aDoubleClickOnTheFirstOrLastPixelColumnOfACharacterSelectsItsWord()
    {
        QFETCH(int, character);
        QFETCH(bool, last);
        QFETCH(QString, selected);
        area_->load(asText("alpha beta gamma"));
        const QRect box = area_->characterRect(std::size_t(character)).translated(-area_->viewport()->pos());
        const QPoint at(last ? box.right() : box.left(), box.center().y());
        QTest::mouseDClick(area_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(area_->selectedText(), selected);
    }

    void anEditDuringAHeldDoubleOrTripleClickKeepsTheSelectionInTheText_data()
    {
        QTest::addColumn<bool>("triple");
        QTest::addColumn<QByteArray>("afterBackspace");
        QTest::addColumn<QByteArray>("afterDelete");
        // Backspace removes "six". The drag back to "two" then selects from offset 4 to the new
        // end, so Delete leaves "one ".
        QTest::newRow("double click, a word")
            << false << QByteArray("one two\r\nthree four\r\nfive ") << QByteArray("one ");
        // Here the unit is a line: Backspace removes "five six", and the drag back to the first
        // line selects everything that is left.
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
        // Offset 26 is the "s" of "six", in the last word of the last line, so removing the word
        // or the line shortens the text below the offsets the click had selected.
        const QPoint six = area_->characterRect(26).center() + o;
        if (triple)
            tripleClickAndHold(viewport, six);
        else
            doubleClickAndHold(viewport, six);
        // The button is still down: the edit comes between the click and the drag that extends it.
        QTest::keyClick(area_.get(), Qt::Key_Backspace);
        QCOMPARE(bytes(*area_), afterBackspace);
        // Asked for again after the edit, though offset 5, the "w" of "two", lies before the
        // removed part and keeps its number.
        const QPoint two = area_->characterRect(5).center() + o;
        moveHeldTo(viewport, two);
        releaseAt(viewport, two);
        QVERIFY(area_->selectionEnd() <= area_->document().size());
        QTest::keyClick(area_.get(), Qt::Key_Delete);
        QCOMPARE(bytes(*area_), afterDelete);
        // The first undo brings back what Delete took, the second what Backspace took, so the two
        // edits must be separate steps.
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), afterBackspace);
        QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(*area_), loaded);
    }

    void theWheelScrollsAndTheCaretStays()
    {
        area_->load(asText(numberedLines(100)));
        area_->setCaret(2);
        const QPoint at = area_->viewport()->rect().center();
        // An angle delta of 120 is one notch of an ordinary wheel; negative scrolls towards the
        // end of the text.
        QWheelEvent down(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &down);
        QCOMPARE(area_->topOffset(), area_->document().lineStart(std::size_t(QApplication::wheelScrollLines())));
        QCOMPARE(area_->caret(), std::size_t{2});
        // A null rectangle means that the caret is off screen: it stayed at offset 2, in the first
        // line, while the view moved.
        QVERIFY(area_->caretRect().isNull());
        QWheelEvent up(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                       false);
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
        dropFromElsewhere(area_->viewport(), margin, mime);
        QCOMPARE(area_->document().slice(top, 4), charcount::Text("lixn", 4));
    }

    void theContextMenuHasTheUsualCommandsInRussian()
    {
        area_->load(asText("ab"));
        area_->setSelection(0, 1);
        // An empty clipboard is what makes the paste command disabled in the list checked below.
        QApplication::clipboard()->clear();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), area_->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(area_.get(), &event);
        // The event has returned with the menu still open, so the menu is found as the active
        // popup.
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QStringList texts;
        QList<bool> enabled;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // A menu text may carry its shortcut after a tab; the part before it is compared.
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
        // Separators count in actions(), unlike in the lists above: undo, redo, a separator, then
        // cut at index 3.
        menu->actions().at(3)->trigger(); // cut
        QCOMPARE(bytes(*area_), QByteArray("b"));
        menu->close();
    }
};

int main(int argc, char* argv[])
{
    return charcount::test_support::runQtTests<QApplication, MemoAreaPointerTest>(
        argc, argv, nullptr, charcount::test_support::installQtRussianCatalogue);
}
#include "memoarea_pointer_test.moc"
