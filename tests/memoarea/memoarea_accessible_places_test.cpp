// Where assistive technology is told the text area's characters are on
// screen, and which character is at a point: as the area draws them, on
// screen and a few screens around it.
#include "accessible_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"

#include "memoarea/MemoArea.h"

#include "memo/document.h"

#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWheelEvent>

#include <cstddef>

class MemoAreaAccessiblePlacesTest : public AccessibleAreaFixture {
    Q_OBJECT
private slots:
    void characterExtentsAndTheOffsetAtAPointAgreeOnEveryLineAfterScrolling()
    {
        area_->load(asText(numberedLines(200)));
        const QPoint origin = area_->mapToGlobal(QPoint(0, 0));
        const auto checkLine = [&](std::size_t line) {
            const std::size_t start = area_->document().lineStart(line);
            const int shownStart = int(area_->shownOffset(start));
            const QByteArray expected = "line " + QByteArray::number(qulonglong(line));
            QCOMPARE(text_->text(shownStart, shownStart + int(expected.size())), QString::fromLatin1(expected));
            QRect previous;
            for (int i = 0; i < expected.size(); ++i) {
                const int offset = shownStart + i;
                const QRect rect = text_->characterRect(offset);
                QVERIFY2(!rect.isNull(), qPrintable(QStringLiteral("line %1 char %2").arg(line).arg(i)));
                QCOMPARE(rect, area_->characterRect(start + std::size_t(i)).translated(origin));
                if (!previous.isNull()) {
                    QCOMPARE(rect.top(), previous.top());
                    QCOMPARE(rect.left(), previous.right() + 1);
                }
                previous = rect;
                for (const QPoint point : {rect.center(), rect.topLeft(), rect.bottomRight()})
                    QCOMPARE(text_->offsetAtPoint(point), offset);
            }
            // Where the caret stands before each character, as the area
            // draws it; the line is on screen, so the view stays.
            const std::size_t top = area_->topOffset();
            for (int i = 0; i < expected.size(); ++i) {
                area_->setCaret(start + std::size_t(i));
                QCOMPARE(text_->characterRect(shownStart + i).topLeft(), area_->caretRect().topLeft() + origin);
            }
            QCOMPARE(area_->topOffset(), top);
        };

        // A later paragraph on the first screen.
        checkLine(6);
        // One the view scrolled to with the caret.
        area_->setCaret(area_->document().lineStart(150));
        QVERIFY(area_->topOffset() > 0);
        checkLine(150);
        // Lines the wheel brought in, the caret's line now off screen.
        const QPoint at = area_->viewport()->rect().center();
        QWheelEvent up(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * 10), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &up);
        QVERIFY(area_->caretRect().isNull());
        const std::size_t topLine = area_->document().lineOf(area_->topOffset());
        checkLine(topLine);
        checkLine(topLine + 3);

        // A line off screen has no extents; above the area there is no character.
        QVERIFY(text_->characterRect(int(area_->shownOffset(area_->document().lineStart(199)))).isNull());
        QCOMPARE(text_->offsetAtPoint(origin + QPoint(10, -5)), -1);
    }

    // A magnifier or reader asking for a character just above or below the
    // view got (0, 0, 0, 0), as if it had no place.
    void charactersOffTheScreenHaveTheirPlaceWithinAFewScreensOfIt()
    {
        area_->load(asText(numberedLines(1000)));
        const charcount::memo::Document& document = area_->document();
        area_->setCaret(document.lineStart(500));
        const std::size_t top = document.lineOf(area_->topOffset());
        const auto rectOfLine = [&](std::size_t line) {
            return text_->characterRect(int(area_->shownOffset(document.lineStart(line))));
        };
        const QRect first = rectOfLine(top);
        QVERIFY(!first.isNull());
        const int height = first.height();
        const QRect frame(area_->mapToGlobal(QPoint(0, 0)), area_->size());
        const int screen = area_->viewport()->height() / height;
        // Within two screens above and below: where the line would be drawn.
        for (const int rows : {-2 * screen, -screen, -2, -1, 1, screen, 2 * screen, 3 * screen}) {
            const QRect rect = rectOfLine(top + std::size_t(rows));
            QCOMPARE(rect, first.translated(0, rows * height));
            if (rows < 0)
                QVERIFY(rect.top() < frame.top());
            if (rows > screen)
                QVERIFY(rect.top() > frame.bottom());
        }
        // Far from the view: no place.
        QVERIFY(rectOfLine(top - std::size_t(5 * screen)).isNull());
        QVERIFY(rectOfLine(top + std::size_t(6 * screen)).isNull());
        QVERIFY(rectOfLine(0).isNull());
        QVERIFY(rectOfLine(999).isNull());
    }

    void theLaterLinesAreLowerOnScreen()
    {
        area_->load(asText(numberedLines(10)));
        int previousTop = -1;
        for (std::size_t line = 0; line < 10; ++line) {
            const QRect rect = text_->characterRect(int(area_->shownOffset(area_->document().lineStart(line))));
            QVERIFY(rect.top() > previousTop);
            previousTop = rect.top();
        }
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaAccessiblePlacesTest)
#include "memoarea_accessible_places_test.moc"
