#include "qt_test_main.h"
#include "ten_each_font.h"

#include "memoarea/screen_lines.h"

#include <QTest>
#include <QWidget>

#include <cstddef>
#include <optional>

using charcount::memoarea::ScreenLines;

using charcount::Text;
using charcount::memo::Document;

namespace {

// A viewport of 50 by 30 inside its margins holds 5 characters a line and
// 3 lines.
constexpr int kLineHeight = TenEach::kLineHeight;

} // namespace

class ScreenLinesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        viewport_.resize(2 * ScreenLines::kMargin + 50, ScreenLines::kMargin + 3 * kLineHeight);
        document_.load(Text("aaaaabbbbbcccccdddddeeeee")); // lines at 0, 5, 10, 15, 20
        screen_.setFont(font_);
        screen_.restart();
    }

    void anEmptyTextAsksForNoAdvancesAndItsFirstCharactersWrapWithThem()
    {
        Document document;
        TenEach font;
        ScreenLines screen(document, viewport_, font);
        document.addWatcher(screen);
        screen.setFont(font);
        screen.resized();
        screen.restart();
        QCOMPARE(screen.caretRect(0, 0), QRect(ScreenLines::kMargin, ScreenLines::kMargin, 1, kLineHeight));
        QCOMPARE(screen.fullLines(), 3);
        QCOMPARE(font.widthsAsked, 0);

        document.replace(0, 0, "aaaaabbbbbcc");
        QCOMPARE(font.widthsAsked, 1);
        QCOMPARE(screen.next(0), std::size_t{5});
        QCOMPARE(screen.next(5), std::size_t{10});
        QCOMPARE(screen.caretRect(10, 12), QRect(ScreenLines::kMargin + 20, ScreenLines::kMargin + 20, 1, kLineHeight));
        document.replace(12, 0, "c");
        QCOMPARE(font.widthsAsked, 1);
        document.removeWatcher(screen);
    }

    void theWalkFromTheTopGivesEachLinesRowAndEachRowsLine()
    {
        QCOMPARE(screen_.fullLines(), 3);
        QCOMPARE(screen_.lineTop(0), std::optional<int>(4));
        QCOMPARE(screen_.lineTop(10), std::optional<int>(24));
        QCOMPARE(screen_.lineTop(15), std::nullopt);              // below the view
        QCOMPARE(screen_.lineTop(15, 1), std::optional<int>(34)); // a screen below it
        QCOMPARE(screen_.lineAt(0), std::size_t{0});              // the margin is the first line's
        QCOMPARE(screen_.lineAt(14), std::size_t{5});
        QCOMPARE(screen_.lineAt(-1), std::size_t{0});    // no line above the first
        QCOMPARE(screen_.lineAt(34), std::size_t{15});   // below the view, as far below
        QCOMPARE(screen_.lineAt(1000), std::size_t{20}); // past the last line, the last
        QCOMPARE(screen_.lineOnScreenAt(33), std::size_t{10});
        QCOMPARE(screen_.lineOnScreenAt(34), charcount::memo::kNoOffset);
        QCOMPARE(screen_.lineOnScreenAt(-1), charcount::memo::kNoOffset);
    }

    void paintingVisitsTheLinesOfTheRowsAsked()
    {
        std::vector<std::pair<std::size_t, int>> visited;
        screen_.forEachLineIn(15, 25, [&](std::size_t start, int y) { visited.emplace_back(start, y); });
        const std::vector<std::pair<std::size_t, int>> expected = {{5, 14}, {10, 24}};
        QCOMPARE(visited, expected);
    }

    void scrollingStopsWithTheLastLineAtTheBottom()
    {
        screen_.scroll(10);
        QCOMPARE(screen_.top(), std::size_t{10});
        screen_.scroll(-1);
        QCOMPARE(screen_.top(), std::size_t{5});
        QCOMPARE(screen_.lineTop(0), std::nullopt);
        QCOMPARE(screen_.lineTop(0, 1), std::optional<int>(-6)); // a line above the view
        screen_.scroll(-10);
        QCOMPARE(screen_.top(), std::size_t{0});
    }

    void showingALineMovesTheViewAsLittleAsItTakes()
    {
        screen_.show(20);
        QCOMPARE(screen_.top(), std::size_t{10}); // the line at the bottom
        screen_.show(5);
        QCOMPARE(screen_.top(), std::size_t{5}); // the line at the top
        screen_.show(10);
        QCOMPARE(screen_.top(), std::size_t{5}); // on screen already
    }

    void caretAndCharacterRectanglesStandOnTheirLinesRows()
    {
        QCOMPARE(screen_.characterRect(6, 0), QRect(14, 14, 10, kLineHeight));
        QCOMPARE(screen_.caretRect(5, 7), QRect(24, 14, 1, kLineHeight));
        QVERIFY(screen_.caretRect(20, 20).isNull());
        QVERIFY(screen_.characterRect(25, 0).isNull());
        QCOMPARE(screen_.characterRect(25, 1), QRect(54, 44, 1, kLineHeight)); // the end, a screen below
    }

    void aCaretAmongHangingSpacesStandsAtTheRightEdge()
    {
        document_.load(Text("ab" + std::string(20, ' ') + "c"));
        screen_.restart();
        QCOMPARE(screen_.caretX(0, 12), 4.0 + 50.0);
    }

    // The view's top stays on its line while an edit before it shortens the
    // text.
    void theTopMovesWithTheTextAboveIt()
    {
        document_.addWatcher(screen_);
        screen_.scroll(2);
        QCOMPARE(screen_.top(), std::size_t{10});
        document_.replace(0, 5, "");
        QCOMPARE(screen_.top(), std::size_t{5});
        document_.removeWatcher(screen_);
    }

private:
    QWidget viewport_;
    Document document_;
    TenEach font_;
    ScreenLines screen_{document_, viewport_, font_};
};

CHARCOUNT_QT_TEST_MAIN(ScreenLinesTest)
#include "screen_lines_test.moc"
