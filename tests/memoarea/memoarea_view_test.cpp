// The text area's view: its frame, the wrap at its width, where characters
// and the caret are drawn, the marks of control characters, the blink and how
// far it scrolls.
#include "memo_area_fixture.h"
#include "memo_texts.h"
#include "qt_test_main.h"
#include "typing.h"

#include "memoarea/MemoArea.h"
#include "memoarea/memo_glyphs.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <cstddef>
#include <set>
#include <string_view>
#include <vector>

namespace {

// `pieces` runs of `length` letters, each followed by `separator` (none when 0).
QByteArray runs(int pieces, int length, char separator = 0)
{
    QByteArray text;
    for (int i = 0; i < pieces; ++i) {
        text += QByteArray(length, 'x');
        if (separator != 0)
            text += separator;
    }
    return text;
}

// Records the rectangles the area's viewport is painted in.
class PaintSpy : public QObject {
    Q_OBJECT
public:
    // The bounding rectangle of each paint event in the order they came, in the coordinates of the
    // widget watched.
    QList<QRect> painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent*>(event)->rect();
        // Returning false lets the event go on to the viewport, which still paints itself while
        // being watched.
        return false;
    }
};

} // namespace

class MemoAreaViewTest : public MemoAreaFixture {
    Q_OBJECT
private slots:
    void hasNoScrollBarsAndTheFrameOfATextArea()
    {
        QCOMPARE(area_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area_->frameShape(), QFrame::StyledPanel);
        QCOMPARE(area_->viewport()->backgroundRole(), QPalette::Base);
    }

    void typedWordsWrapAtItsWidth()
    {
        // One hard line of words, wider than the area: it goes on below,
        // every character within the width.
        typeText(area_.get(), QString::fromLatin1(runs(200, 7, ' ')));
        QCOMPARE(area_->caret(), area_->document().size());
        QVERIFY(area_->viewport()->geometry().contains(area_->caretRect()));
        QTest::keyClick(area_.get(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(area_->characterRect(0).top() < area_->characterRect(200).top());
        for (std::size_t offset : {std::size_t{0}, std::size_t{100}, std::size_t{200}})
            QVERIFY(area_->viewport()->geometry().contains(area_->characterRect(offset)));
    }

    void aRunLongerThanALineWrapsAtTheLastCharacterThatFits()
    {
        // A run with no break opportunity at all (base64, binary data): every
        // line but the last is full, none wider than the area.
        area_->load(asText(runs(1, 100'000)));
        const int right = area_->viewport()->geometry().right();
        std::size_t lineStart = 0;
        int lines = 1;
        for (std::size_t offset = 1; offset < 2000; ++offset) {
            const QRect character = area_->characterRect(offset);
            if (character.isNull())
                break;
            QVERIFY(character.right() <= right);
            if (character.top() != area_->characterRect(lineStart).top()) {
                // The first character of the line did not fit on the one before.
                const QRect previous = area_->characterRect(offset - 1);
                QVERIFY(previous.right() + character.width() > right - 4);
                lineStart = offset;
                ++lines;
            }
        }
        QVERIFY(lines > 3);
    }

    void charactersAreDrawnWhereTheWidthTableSays()
    {
        // Without kerning and shaping, a run of glyphs advances by the sum
        // of their widths: what QPainter draws is where the area hit-tests.
        // A control character the fonts have no symbol for takes the room
        // of the mark drawn for it.
        const QByteArray line("AVAVA Tj .,;WW\xC0\xDF\xE0\xFF y\x01\x7F\x98\xAD|");
        area_->load(asText(line));
        const QFont drawing = charcount::memoarea::drawingFont(area_->font());
        const QFontMetricsF metrics(drawing);
        const std::array<bool, 256> marked = charcount::memoarea::hexBoxCodesOf(drawing);
        const int left = area_->characterRect(0).left();
        QByteArray glyphed;
        int marks = 0;
        for (qsizetype i = 1; i < line.size(); ++i) {
            const auto code = static_cast<unsigned char>(line[i - 1]);
            if (marked[code])
                ++marks;
            else
                glyphed += line[i - 1];
            const QString before =
                charcount::memoarea::glyphsOf(std::string_view(glyphed.constData(), std::size_t(glyphed.size())));
            QCOMPARE(area_->characterRect(static_cast<std::size_t>(i)).left() - left,
                     static_cast<int>(metrics.horizontalAdvance(before)
                                      + marks * charcount::memoarea::controlMarkAdvance(drawing)));
        }
    }

    void everyCharacterHasAVisibleGlyphOrAWidth()
    {
        const QFontMetricsF metrics(charcount::memoarea::drawingFont(area_->font()));
        for (int code = 0; code < 256; ++code) {
            if (code == '\t' || code == '\r' || code == '\n')
                continue;
            const QChar glyph = charcount::memoarea::glyphOf(static_cast<unsigned char>(code));
            QVERIFY2(metrics.horizontalAdvance(QString(glyph)) > 0, qPrintable(QString::number(code, 16)));
        }
    }

    void theCaretAmongSpacesPastTheRightEdgeIsDrawnAtTheEdge_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("step");
        // The 160 spaces fill offsets 5 to 164. Where "world" follows them, the end of the first
        // screen line is no longer the end of the text, so End and Ctrl+End are different cases.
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
            // The height is taken from the first character's middle so that the click falls on the
            // first screen line, and x is two pixels short of the viewport's right side, beyond
            // the text's margin.
            const int y = area_->characterRect(0).center().y() - viewport->pos().y();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, y));
        } else {
            // From the line's start, 150 steps stop among the spaces, short of "world" at 165.
            for (int i = 0; i < 150; ++i)
                QTest::keyClick(area_.get(), Qt::Key_Right);
        }
        // Makes sure the step really took the caret deep into the spaces; a caret left near
        // "Hello" would pass the geometry checks below without testing anything.
        QVERIFY(area_->caret() > 100);
        const QRect caret = area_->caretRect();
        QVERIFY(!caret.isNull());
        QVERIFY(viewport->geometry().contains(caret));
        // The caret must stay on the first screen line, not appear at the start of the next one.
        QCOMPARE(caret.top(), area_->characterRect(0).top());
        // At the right edge of the text, as far in from the viewport's right as the text starts from its left.
        const QRect frame = viewport->geometry();
        // QRect::right() is the last column inside, hence the + 1. With a viewport from 0 to 99
        // and text starting at 4, the caret belongs at 100 - 4 = 96.
        QCOMPARE(caret.left(), frame.right() + 1 - (area_->characterRect(0).left() - frame.left()));

        const QPoint inViewport = caret.center() - frame.topLeft();
        const QColor base = area_->palette().base().color();
        // Paints the viewport anew on every call, so it sees the present phase of the blink.
        // Spaces leave no ink, so a pixel here that differs from the background is the caret's.
        const auto drawn = [&] { return viewport->grab().toImage().pixelColor(inViewport) != base; };
        QVERIFY(drawn());
        // A flash time below 2 is taken as no blinking, and waiting for the caret to vanish would
        // then fail.
        if (QGuiApplication::styleHints()->cursorFlashTime() >= 2) {
            // It blinks.
            QTRY_VERIFY(!drawn());
            QTRY_VERIFY(drawn());
        }
        // Without the focus no caret is drawn, whatever phase the blink was in.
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
        // After the leading space each code brings a space of its own, so code i stands at offset
        // 2 * i + 1: the first at 1 between the blanks 0 and 2, the second at 3 between 2 and 4.
        for (const int code : codes)
            line += char(code) + QByteArray(" ");
        // A focused area could draw its caret in one of the blanks, which would count as ink
        // there.
        area_->clearFocus();
        area_->load(asText(line));
        QWidget* viewport = area_->viewport();
        const QImage image = viewport->grab().toImage();
        const QColor base = area_->palette().base().color();
        // Counts the pixels in the box that differ from the background. QRect's right and bottom
        // are inclusive, hence <= in both loops.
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
            // Checked before any pixel is read, since a cell outside the viewport would have no
            // pixels in the image.
            QVERIFY2(!cell.isNull() && viewport->rect().contains(cell), qPrintable(code));
            QVERIFY2(inkIn(cell) > 0, qPrintable(code));
            // Drawn within the width the line's layout gives it, filling it.
            QVERIFY2(inkIn(area_->characterRect(offset - 1).translated(-viewport->pos())) == 0, qPrintable(code));
            QVERIFY2(inkIn(area_->characterRect(offset + 1).translated(-viewport->pos())) == 0, qPrintable(code));
            // Narrows the cell to its first three pixel columns; the next check takes the last
            // three. Ink in both shows that the mark spans its width.
            QVERIFY2(inkIn(cell.adjusted(0, 0, -cell.width() + 3, 0)) > 0, qPrintable(code));
            QVERIFY2(inkIn(cell.adjusted(cell.width() - 3, 0, 0, 0)) > 0, qPrintable(code));
            const QImage mark = image.copy(cell);
            // The raw pixels of the cell serve as the set's key, so two codes drawn alike would
            // merge into one entry and leave the set smaller than the list of codes.
            marks.insert(QByteArray(reinterpret_cast<const char*>(mark.constBits()), mark.sizeInBytes()));
        }
        // Every one told apart from every other.
        QCOMPARE(marks.size(), codes.size());
    }

    void theViewGoesNoFurtherThanTheLastLineAtTheBottom()
    {
        area_->load(asText(numberedLines(5)));
        const QPoint at = area_->viewport()->rect().center();
        // The angle delta is ten wheel notches of 120 each, negative for down; the pixel delta is
        // left empty. Five lines leave nothing to scroll to, so the top must stay at 0.
        QWheelEvent down(at, area_->viewport()->mapToGlobal(at), {}, QPoint(0, -120 * 10), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(area_->viewport(), &down);
        QCOMPARE(area_->topOffset(), std::size_t{0});
    }

    void theBlinkRepaintsOnlyTheCaret()
    {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash < 2)
            QSKIP("the caret does not blink here");
        area_->load(asText(numberedLines(50)));
        area_->setCaret(30);
        // Lets the repaints caused by loading and moving the caret finish first. If the spy were
        // already installed it would record them, and they cover more than the caret.
        QTest::qWait(50);
        PaintSpy spy;
        area_->viewport()->installEventFilter(&spy);
        // The flash time is a full cycle of on and off, so two cycles leave room for several
        // repaints.
        QTest::qWait(flash * 2);
        area_->viewport()->removeEventFilter(&spy);
        // Without a minimum, a caret that never blinked would pass, as the loop below would have
        // nothing to compare.
        QVERIFY(spy.painted.size() >= 2);
        const QRect caret = area_->caretRect().translated(-area_->viewport()->pos());
        for (const QRect& painted : spy.painted)
            QCOMPARE(painted, caret);
    }
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaViewTest)
#include "memoarea_view_test.moc"
