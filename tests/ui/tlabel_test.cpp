#include "caption_size.h"
#include "marked_codes.h"
#include "test_main.h"

#include "memoarea/memo_glyphs.h"
#include "ui/TLabel.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Reads up to the first zero byte, so an empty QByteArray gives an empty text.
charcount::Text text(const char* bytes)
{
    return charcount::Text(bytes);
}

// What the label's caption shows, drawn as plain text with no marker rule.
QImage drawnPlain(const TLabel& label, const QString& shown)
{
    // The format is the one drawn() converts to, as images of different formats do not compare
    // equal.
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    // The background is filled before the text is drawn, because smoothed glyph edges blend with
    // what lies under them.
    image.fill(label.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    return image;
}

// grab() renders the label without its being shown on the screen, so the drawing tests need no
// window.
QImage drawn(TLabel& label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TLabelTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyLabelIsAsHighAsALineAndAsWideAsASpace()
    {
        TLabel label;
        QCOMPARE(label.sizeHint(), captionSize(label.font(), QStringLiteral(" ")));
        QCOMPARE(label.sizeHint().height(), QFontMetrics(label.font()).height());
    }

    void captionMarkersAreTakenOut_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no marker") << QStringLiteral("ab") << QStringLiteral("ab");
        QTest::newRow("access key") << QStringLiteral("&ab") << QStringLiteral("ab");
        QTest::newRow("doubled") << QStringLiteral("a&&b") << QStringLiteral("a&b");
        QTest::newRow("lone trailing") << QStringLiteral("ab&") << QStringLiteral("ab");
        // Markers are read from left to right: the first two make one shown ampersand, the third
        // marks the x and vanishes, which leaves "&x".
        QTest::newRow("three") << QStringLiteral("&&&x") << QStringLiteral("&x");
    }
    void captionMarkersAreTakenOut()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(TLabel::withoutAccessKeyMarkers(caption), shown);
    }

    void setCaptionSizesTheLabelToItsShownTextOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("result line") << QByteArray("\xF2\xE5\xEA\xF1\xF2 17 a")
                                     << QString::fromUtf8("\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 17 a");
        QTest::newRow("access key") << QByteArray("x &y") << QStringLiteral("x y");
        QTest::newRow("doubled") << QByteArray("x &&y") << QStringLiteral("x &y");
        QTest::newRow("markup is text") << QByteArray("<b>x</b>") << QStringLiteral("<b>x</b>");
    }
    void setCaptionSizesTheLabelToItsShownTextOnOneLine()
    {
        QFETCH(QByteArray, caption);
        QFETCH(QString, shown);
        TLabel label;
        label.move(16, 368);
        label.SetCaption(text(caption.constData()));
        QCOMPARE(label.geometry(), QRect(QPoint(16, 368), captionSize(label.font(), shown)));
        // A screen reader reads what is shown.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), shown);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
    }

    // A screen reader read the result line only as the label's name: the
    // label offered no text to read by characters, words or position.
    void aScreenReaderReadsTheShownCaptionAsText_data()
    {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("result line") << QByteArray("\xF2\xE5\xEA\xF1\xF2 17 a")
                                     << QString::fromUtf8("\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 17 a");
        QTest::newRow("access key") << QByteArray("x &y") << QStringLiteral("x y");
    }
    void aScreenReaderReadsTheShownCaptionAsText()
    {
        QFETCH(QByteArray, caption);
        QFETCH(QString, shown);
        TLabel label;
        // The interface is fetched while this caption is set, so one that kept a copy of its text
        // would still answer "before" after the change.
        label.SetCaption(text("before"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(accessible != nullptr);
        QAccessibleTextInterface* textInterface = accessible->textInterface();
        QVERIFY(textInterface != nullptr);

        // Read after a change, as the result line is.
        label.SetCaption(text(caption.constData()));
        QCOMPARE(textInterface->characterCount(), shown.size());
        QCOMPARE(textInterface->text(0, textInterface->characterCount()), shown);
        QCOMPARE(textInterface->selectionCount(), 0);
        // An empty caption has no word and no character whose place could be asked for.
        if (shown.isEmpty())
            return;
        int start = -1;
        int end = -1;
        // The word at offset 0 runs up to the first space: "x" for "x y".
        QCOMPARE(textInterface->textAtOffset(0, QAccessible::WordBoundary, &start, &end), shown.section(u' ', 0, 0));
        QCOMPARE(start, 0);
        // Each character's place on the screen, and back.
        const QFontMetrics metrics(label.font());
        for (int i = 0; i < shown.size(); ++i) {
            const QRect box = textInterface->characterRect(i);
            // A character starts where the text before it ends: for the y of "x y" that is the
            // width of "x ". The result is in screen coordinates, hence mapToGlobal().
            QCOMPARE(box.left(), label.mapToGlobal(QPoint(metrics.horizontalAdvance(shown.left(i)), 0)).x());
            // The middle of the box is used because a point on its edge could belong to the
            // neighbouring character.
            QCOMPARE(textInterface->offsetAtPoint(box.center()), i);
        }
    }

    void theAccessKeyIsDrawnUnderlinedAndItsMarkerNotAtAll()
    {
        TLabel marked;
        marked.SetCaption(text("&Ab"));
        TLabel plain;
        plain.SetCaption(text("Ab"));
        // Equal sizes show that the marker takes no room, and let the two images be compared pixel
        // by pixel.
        QCOMPARE(marked.size(), plain.size());

        const QImage withKey = drawn(marked);
        const QImage without = drawnPlain(marked, QStringLiteral("Ab"));
        // The label without a marker must match the plain drawing exactly; this makes sure that
        // the differences counted below come from the access key and not from the way of drawing.
        QCOMPARE(drawn(plain), without);
        // The underline is the only difference: below the baseline, under "A".
        const QFontMetrics metrics(marked.font());
        int differing = 0;
        for (int y = 0; y < withKey.height(); ++y) {
            for (int x = 0; x < withKey.width(); ++x) {
                if (withKey.pixel(x, y) == without.pixel(x, y))
                    continue;
                ++differing;
                // The baseline lies at the font's ascent; one row above it is allowed for.
                QVERIFY2(y >= metrics.ascent() - 1, qPrintable(QStringLiteral("row %1").arg(y)));
                QVERIFY2(x <= metrics.horizontalAdvance(u'A'), qPrintable(QStringLiteral("column %1").arg(x)));
            }
        }
        // With no underline the loop would find nothing and pass, so at least half the width of
        // the "A" must differ.
        QVERIFY(differing >= metrics.horizontalAdvance(u'A') / 2);
    }

    void doubledAndTrailingMarkersDrawNoUnderline_data()
    {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("doubled") << QByteArray("a&&b") << QStringLiteral("a&b");
        QTest::newRow("lone trailing") << QByteArray("ab&") << QStringLiteral("ab");
    }
    void doubledAndTrailingMarkersDrawNoUnderline()
    {
        QFETCH(QByteArray, caption);
        QFETCH(QString, shown);
        TLabel label;
        label.SetCaption(text(caption.constData()));
        QCOMPARE(label.size(), captionSize(label.font(), shown));
        QCOMPARE(drawn(label), drawnPlain(label, shown));
    }

    // Label1 drew control characters as nothing and 0x98 as a box, where
    // Memo1 draws its marks.
    void controlCharactersShowTheTextAreasMarks_data() { addMarkedCodeRows(); }
    void controlCharactersShowTheTextAreasMarks()
    {
        QFETCH(QByteArray, character);
        TLabel label;
        label.SetCaption(text(character.constData()));
        const auto code = static_cast<unsigned char>(character[0]);
        const QFont font = charcount::memoarea::drawingFont(label.font());
        QImage expected(label.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(label.palette().color(QPalette::Window));
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(label.palette().color(QPalette::WindowText));
        if (charcount::memoarea::hexBoxCodesOf(font)[code])
            charcount::memoarea::drawControlMark(painter, font, 0, 0, label.height(), code);
        else
            painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), QString(charcount::memoarea::glyphOf(code)));
        painter.end();
        QCOMPARE(label.width(), static_cast<int>(std::ceil(charcount::memoarea::charWidthsOf(font, 0).advance[code])));
        QCOMPARE(drawn(label), expected);
        QVERIFY(drawn(label) != drawnPlain(label, QString()));
    }

    // The caption is held and measured as bytes: a 20 MB one makes the
    // label as wide as a widget can be, at once.
    void aLongCaptionMakesTheLabelAsWideAsAWidgetCanBe()
    {
        TLabel label;
        label.SetCaption(charcount::Text(20 * 1024 * 1024, 'x'));
        QCOMPARE(label.width(), QWIDGETSIZE_MAX);
        QCOMPARE(label.height(), QFontMetrics(label.font()).height());
        QCOMPARE(label.Caption().size(), std::size_t{20 * 1024 * 1024});
        // Its start is drawn as that of a short caption.
        TLabel shortLabel;
        shortLabel.SetCaption(charcount::Text(100, 'x'));
        const QRect start(0, 0, shortLabel.width() / 2, shortLabel.height());
        QCOMPARE(label.grab(start).toImage(), shortLabel.grab(start).toImage());
    }

    void theLabelTakesNoFocus()
    {
        TLabel label;
        QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    }
};

CHARCOUNT_UI_TEST_MAIN(TLabelTest)
#include "tlabel_test.moc"
