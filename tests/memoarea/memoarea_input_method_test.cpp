// The text area and an input method: the text it composes, where that is
// drawn, its commit and what it is told of the text.
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"
#include "typing.h"

#include "memoarea/MemoArea.h"
#include "memoarea/memo_glyphs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

#include <cstddef>

class MemoAreaInputMethodTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void anInputMethodsPreeditIsShownAndOnlyTheCommitEntersTheText()
    {
        area_->load(asText("ab"));
        area_->setCaret(1);
        QList<QInputMethodEvent::Attribute> attributes;
        // An e with a combining accent, two UTF-16 units, is composed but not committed, so the
        // document must not change.
        QInputMethodEvent preedit(QStringLiteral("\u0435\u0301"), attributes);
        QApplication::sendEvent(area_.get(), &preedit);
        QCOMPARE(bytes(*area_), QByteArray("ab"));
        commitFromInputMethod(area_.get(), QStringLiteral("\u0451\u03B1"));
        // U+0451 has the code \xB8, while U+03B1 has none and becomes ?. Two bytes go in at 1,
        // which puts the caret at 3.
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
                              + QFontMetrics(charcount::memoarea::drawingFont(area_->font())).ascent();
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
        // The click is before the n at 9. The commit puts one byte in at 5, ahead of it, so the
        // same place is then 10. In the row above, the click is before the commit and stays at 0.
        QTest::newRow("a click on the next line")
            << QByteArray("short\r\nlong") << 9 << QByteArray("short\xF1\r\nlong") << 10;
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
        // One pixel inside the character's left edge, so that the caret goes before it and not
        // after.
        QTest::mouseClick(area_->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 1, box.center().y()));
        QCOMPARE(bytes(*area_), committed);
        QCOMPARE(area_->caret(), std::size_t(caret));
        // Nothing is composed any more: the area shows the text alone.
        area_->clearFocus();
        const QImage shown = area_->viewport()->grab().toImage();
        // Loading the same bytes afresh gives the picture to match; composed text still on show
        // would make the two differ.
        area_->load(asText(committed));
        QCOMPARE(shown, area_->viewport()->grab().toImage());
    }

    void inputMethodsAreToldTheCaretAndTheTextAroundIt()
    {
        area_->load(asText("first\r\nsec\xE0nd line"));
        // The second line starts at 7, so the anchor at 9 is its column 2 and the caret at 11 its
        // column 4. Positions are told within the caret's line, which is also the surrounding
        // text.
        area_->setSelection(9, 11);
        QCOMPARE(area_->inputMethodQuery(Qt::ImCursorRectangle).toRect(), area_->caretRect());
        QCOMPARE(area_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("sec\u0430nd line"));
        QCOMPARE(area_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
        QCOMPARE(area_->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
        QCOMPARE(area_->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("c\u0430"));
        QVERIFY(area_->inputMethodQuery(Qt::ImEnabled).toBool());
        // Qt sends input method events to a widget only if this attribute is set.
        QVERIFY(area_->testAttribute(Qt::WA_InputMethodEnabled));
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaInputMethodTest)
#include "memoarea_input_method_test.moc"
