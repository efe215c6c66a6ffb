// What the text area holds of texts that can no longer come back, and what
// a screen reader's question about the whole text costs, offscreen (the
// primary selection's case needs an X server: run under xvfb-run).
//
// Memory: the resident memory the area holds after each scenario against the
// size of one of its texts (100 MB of ordinary lines), from where it stood
// with a small text: a load, then Ctrl+Z and another load three times
// (goal: one text, 1.1x); a load, Ctrl+Z and a key (goal: nothing, 0.1x);
// Ctrl+C of four characters and another load (1.1x); Ctrl+A, a key and
// another load with the primary selection offered (1.1x).
// Time: the extents of the whole text (37 M characters of lines), asked as
// Qt's AT-SPI bridge asks them, character by character, against the core's
// count of the same bytes (goal: within a second).
//
// `--case NAME` (repeatable) runs only the cases named, `--list` lists them.
#include "goal_table.h"
#include "peak_memory.h"
#include "text_files.h"
#include "window_driver.h"

#include "core/count.h"
#include "memoarea/MemoArea.h"
#include "ui/TApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using charcount::memoarea::MemoArea;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLarge = 100'000'000;
constexpr std::size_t kExtentsText = 37'000'000;

enum Row { UndoThenLoad, UndoThenKey, SmallCopy, PrimaryAfterKey, WholeExtents };

bench::GoalTable table({
    {"held after load, 3 times Ctrl+Z and load", "<= 1.1x one text"},
    {"held after load, Ctrl+Z, a key", "<= 0.1x one text"},
    {"held after Ctrl+C of 4 characters, load", "<= 1.1x one text"},
    {"held after Ctrl+A, a key, load (primary)", "<= 1.1x one text"},
    {"extents of the whole 37 M characters", "<= 1 s"},
});

double residentBytes()
{
    return static_cast<double>(charcount::test_support::statusKiB("VmRSS:")) * 1024;
}

std::string printed(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string figure(double texts)
{
    return printed("%.2fx one text", texts);
}

void typeLetter(MemoArea& area)
{
    bench::pressKey(area, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

// The area's memory after `scenario`, from where it stood with a small text,
// in texts of kLarge; the area holds a small text again afterwards.
double heldAfter(MemoArea& area, const std::function<void()>& scenario)
{
    area.load(charcount::Text("a small text\r\n"));
    const double before = residentBytes();
    scenario();
    const double held = (residentBytes() - before) / static_cast<double>(kLarge);
    QApplication::clipboard()->clear();
    area.load(charcount::Text(1, 's'));
    area.load(charcount::Text(kLarge, 'd')); // drops the history's earlier texts
    area.load(charcount::Text(1, 's'));
    return held;
}

void memoryCase(MemoArea& area)
{
    const std::string first = bench::ordinaryText(kLarge, "\r\n", 1);
    const std::string second = bench::ordinaryText(kLarge, "\r\n", 2);
    const auto load = [&](const std::string& text) { area.load(charcount::Text(text.begin(), text.end())); };
    std::printf("\nHeld memory, in texts of %zu MB, from a small text\n", kLarge / 1'000'000);

    // Each load after Ctrl+Z replaces the small text again.
    const double undoThenLoad = heldAfter(area, [&] {
        load(first);
        for (int round = 0; round < 3; ++round) {
            area.undo();
            load(round % 2 ? first : second);
        }
    });
    std::printf("  load, then Ctrl+Z and load 3 times %5.2fx\n", undoThenLoad);
    table.measured(UndoThenLoad, figure(undoThenLoad), undoThenLoad <= 1.1);

    const double undoThenKey = heldAfter(area, [&] {
        load(first);
        area.undo();
        typeLetter(area);
    });
    std::printf("  load, Ctrl+Z, a key               %6.2fx\n", undoThenKey);
    table.measured(UndoThenKey, figure(undoThenKey), undoThenKey <= 0.1);

    const double smallCopy = heldAfter(area, [&] {
        load(first);
        area.setSelection(kLarge / 2, kLarge / 2 + 4);
        area.copy();
        load(second);
    });
    std::printf("  Ctrl+C of 4 characters, load      %6.2fx\n", smallCopy);
    table.measured(SmallCopy, figure(smallCopy), smallCopy <= 1.1);

    if (!QApplication::clipboard()->supportsSelection()) {
        table.notRun(PrimaryAfterKey, "needs an X server");
        return;
    }
    const double primary = heldAfter(area, [&] {
        load(first);
        area.selectAll();
        typeLetter(area);
        load(second);
    });
    std::printf("  Ctrl+A, a key, load (primary)     %6.2fx\n", primary);
    table.measured(PrimaryAfterKey, figure(primary), primary <= 1.1);
}

// As Qt's AT-SPI bridge answers GetRangeExtents(0, -1).
QRect wholeExtents(QAccessibleTextInterface& text)
{
    const int count = text.characterCount();
    QRect rect = text.characterRect(0);
    for (int offset = 1; offset <= count; ++offset)
        rect |= text.characterRect(offset);
    return rect;
}

void extentsCase(MemoArea& area)
{
    const std::string text = bench::ordinaryText(kExtentsText, "\r\n");
    area.load(charcount::Text(text.begin(), text.end()));
    area.setCaret(area.document().lineStart(area.document().lineCount() / 2));
    bench::paintFrame(area);
    QAccessibleTextInterface& accessible = *QAccessible::queryAccessibleInterface(&area)->textInterface();
    accessible.characterCount(); // the line breaks are found once, as a reader's first question finds them

    auto start = Clock::now();
    volatile charcount::Count sink = charcount::countCharacter(text, "\n");
    (void)sink;
    const double count = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    const QRect extents = wholeExtents(accessible);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("\nThe whole text's extents, %zu M characters of lines\n", kExtentsText / 1'000'000);
    std::printf("  core: count of the same bytes     %10.3f ms  (baseline)\n", count * 1e3);
    std::printf("  extents, character by character  %10.3f ms  %8.1fx  (%d x %d px)\n", seconds * 1e3, seconds / count,
                extents.width(), extents.height());
    table.measured(WholeExtents, printed("%.3f s", seconds), seconds <= 1);
    area.load(charcount::Text(1, 's'));
}

struct Case {
    const char* name;
    std::vector<Row> rows;
    void (*run)(MemoArea&);
};

const std::vector<Case> kCases = {
    {"memory", {UndoThenLoad, UndoThenKey, SmallCopy, PrimaryAfterKey}, memoryCase},
    {"extents", {WholeExtents}, extentsCase},
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    std::set<std::string> named;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const Case& c : kCases)
                std::printf("%s\n", c.name);
            return 0;
        }
        if (std::strcmp(argv[i], "--case") != 0 || i + 1 == argc) {
            std::fprintf(stderr, "usage: %s [--list] [--case NAME]...\n", argv[0]);
            return 2;
        }
        named.insert(argv[++i]);
    }

    MemoArea area;
    area.resize(537, 321);
    area.show();
    area.setFocus();
    bench::settle();
    for (const Case& c : kCases) {
        if (named.empty() || named.count(c.name))
            c.run(area);
        else
            for (const Row row : c.rows)
                table.notRun(row, "not named");
    }
    table.print("The text area's held memory and a reader's extents: goals");
    return 0;
}
