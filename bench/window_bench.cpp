// The window's path, offscreen, as a user takes it: Memo1 loads a file through
// its lines and Button2 («Подсчитать») is pressed, against the core alone on
// the same file (load with the memo's capacity, then count) in the same
// rounds; then keys, PgDn and the wheel on the text Memo1 holds, each handled
// and its frame painted, against the same on a text of 1 KB in a second
// window of the program, in turns. Also the peak memory of a load against the
// size of the text. Memo1 is reached through the
// form and driven by generic widget events only, as a user's keys and wheel
// reach it, so that the figures are the window's own.
//
// Each case prints its figures as it runs; a table of the goals closes the
// run. `--case NAME` (repeatable) runs only the cases named, `--list` lists
// them.
#include "rounds.h"
#include "text_files.h"
#include "text_shapes.h"
#include "window_bench_edit.h"
#include "window_bench_measures.h"
#include "window_bench_program.h"

#include "core/count.h"
#include "core/load_text_file.h"
#include "ui/TApplication.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace window_bench {
namespace {

constexpr std::size_t kGiB = std::size_t{1} << 30;

// --- The cases -------------------------------------------------------------

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
    Q_OBJECT
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The text is drawn by the widget under the memo's centre (itself or its
// viewport): a keystroke's frame must reach it, or no frame is timed (as in a
// window the platform never exposed).
void checkPainting()
{
    QWidget* under = memo().childAt(memo().rect().center());
    const PaintCounter painted(under ? *under : memo());
    typeLetter(memo());
    if (painted.count == 0)
        std::printf("NOTE: a keystroke painted no frame of the text\n");
}

void linesCase(const CaseText& text)
{
    const Comparison load = compareLoads(text, 5);
    table.measured(LoadLines, figureOf(load), load.ratio <= 1.5);

    {
        const charcount::Text bytes = charcount::loadTextFile(text.file.path(), TMemo::Capacity);
        volatile charcount::Count sink = 0;
        const auto results =
            bench::compareInRounds(text.title + ": «Подсчитать» alone",
                                   {
                                       {"core: count", [&] { sink = charcount::countCharacter(bytes, kNeedle); }},
                                       {"window: Button2 press", windowPress},
                                   },
                                   5, static_cast<double>(text.size));
        (void)sink;
        const Comparison count{results[1].medianRatio, results[1].medianSeconds, results[0].medianSeconds};
        table.measured(CountAlone, figureOf(count), count.ratio <= 1.3);
    }

    setBaseline(*smallLinesFile);
    compareInteraction(text, kKeystrokeAtStart, KeyStartLines);
    compareInteraction(text, kKeystrokeAtEnd, KeyEndLines);
    compareInteraction(text, kPageDown, PageDownLines);
    compareInteraction(text, kWheel, WheelLines);

    loadSmallText();
    recordPeak(PeakLines, comparePeaks(text));
}

void line5Case(const CaseText& text)
{
    compareLoads(text, 5);
    setBaseline(*smallLineFile);
    compareInteraction(text, kKeystrokeAtEnd, KeyEndLine5);
    loadSmallText();
    recordPeak(PeakLine5, comparePeaks(text));
}

void run5Case(const CaseText& text)
{
    compareLoads(text, 5);
    loadSmallText();
    comparePeaks(text);
}

void line100Case(const CaseText& text)
{
    compareLoads(text, 5);

    // Each time right after a load, whose caret is at the start and whose
    // first screen is painted.
    const double ctrlEnd = bench::medianSeconds(
        [&] {
            makeDifferent();
            windowLoad(text.file.path());
            paint(memo());
        },
        [] { key(memo(), Qt::Key_End, Qt::ControlModifier); }, 3, 0);
    std::printf("  %-34s %10.3f ms\n", "Ctrl+End after a load", ctrlEnd * 1e3);
    table.measured(CtrlEndLine100, format("%.3f s", ctrlEnd), ctrlEnd < 0.3);

    setBaseline(*smallLineFile);
    compareInteraction(text, kKeystrokeAtEnd, KeyEndLine100);
    loadSmallText();
}

// The caret among the spaces that hang past the right edge of one line:
// each Left moves it one space back, still among them.
void spacesCase(const CaseText& text)
{
    const Comparison load = compareLoads(text, 3);
    table.measured(LoadHangingSpaces, figureOf(load), load.ratio <= 2);
    setBaseline(*smallLineFile);
    const Interaction left{"Left among the hanging spaces", Qt::Key_End, false,
                           [](TMemo& memo) { key(memo, Qt::Key_Left); }};
    compareInteraction(text, left, KeyAmongHangingSpaces);
    loadSmallText();
}

void emptyLinesCase(const CaseText& text)
{
    const Comparison load = compareLoads(text, 5);
    table.measured(LoadEmptyLines, figureOf(load), load.ratio <= 2);
    loadSmallText();
}

void gibCase(const CaseText& text)
{
    const Comparison load = compareLoads(text, 5);
    table.measured(LoadGiB, figureOf(load), load.ratio <= 1.5);
    loadSmallText();
    recordPeak(PeakGiB, comparePeaks(text));
}

// A 1 KB run of letters, the baseline of the long line in Edit1.
const std::filesystem::path* smallRunFile = nullptr;

void edit20Case(const CaseText& text)
{
    editLineCase(text, *smallRunFile);
}

struct Case {
    const char* name;
    const char* title;
    bench::Shape shape;
    std::size_t size;
    std::vector<Row> rows;
    void (*run)(const CaseText&);
};

// clang-format off
const std::vector<Case> kCases = {
    {"lines", "100 MB of ordinary lines of about 100 characters", bench::Shape::Lines, 100'000'000,
     {LoadLines, CountAlone, PeakLines, KeyStartLines, KeyEndLines, PageDownLines, WheelLines}, linesCase},
    {"line5", "5 MB single line of words", bench::Shape::OneLineOfWords, 5'000'000, {PeakLine5, KeyEndLine5}, line5Case},
    {"run5", "5 MB single run of letters, no space or line break", bench::Shape::OneRun, 5'000'000, {}, run5Case},
    {"line100", "100 MB single line of words", bench::Shape::OneLineOfWords, 100'000'000, {CtrlEndLine100, KeyEndLine100},
     line100Case},
    {"empty", "100 MB of empty lines (CR LF only)", bench::Shape::EmptyLines, 100'000'000, {LoadEmptyLines},
     emptyLinesCase},
    {"spaces", "a letter and 20 million spaces", bench::Shape::HangingSpaces, 20'000'001, {KeyAmongHangingSpaces},
     spacesCase},
    {"edit20", "20 MB single run of letters", bench::Shape::OneRun, 20'971'520,
     {PasteEdit, PasteOutsideEdit, KeyEdit, PressEdit, PeakEdit, PeakOutsideEdit}, edit20Case},
    {"gib", "1 GiB of ordinary lines", bench::Shape::Lines, kGiB, {LoadGiB, PeakGiB}, gibCase},
};
// clang-format on

long meminfoKiB(const char* field)
{
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

std::filesystem::path temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Why the case cannot run here, or empty when it can.
std::string whyNot(const Case& c)
{
    if (c.size > TMemo::Capacity)
        return "it exceeds Memo1's capacity of " + std::to_string(TMemo::Capacity >> 20) + " MiB";
    std::error_code error;
    const auto space = std::filesystem::space(temporaryFolder(), error);
    if (error || space.available < c.size + (std::size_t{64} << 20))
        return "needs " + std::to_string(c.size >> 20) + " MiB free in " + temporaryFolder().string();
    // The file while it is made, the window's text and the core's, and the
    // text the window drops as it loads the next.
    const long available = meminfoKiB("MemAvailable:");
    if (available >= 0 && static_cast<std::size_t>(available) * 1024 < 4 * c.size)
        return "needs " + std::to_string(4 * c.size >> 20) + " MiB of free memory";
    return {};
}

// Named by the process, so that runs at the same time keep to their own files.
std::string fileName(const char* name)
{
    return "charcount-window-bench-" + std::to_string(QCoreApplication::applicationPid()) + "-" + name + ".txt";
}

// The case's file; the text it is made of is gone again once it is written.
CaseText caseText(const Case& c)
{
    const std::string content = textOf(c.shape, c.size);
    return {c.title, bench::TextFile(fileName(c.name), content), content.size()};
}

void runCase(const Case& c)
{
    const std::string why = whyNot(c);
    if (!why.empty()) {
        std::printf("\n%s: not run: %s\n", c.title, why.c_str());
        for (const Row row : c.rows)
            table.notRun(row, why);
        std::fflush(stdout);
        return;
    }
    c.run(caseText(c));
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--list] [--case NAME]...\n", program);
    return 2;
}

} // namespace
} // namespace window_bench

int main(int argc, char* argv[])
{
    using namespace window_bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        if (std::strncmp(argv[2], "edit", 4) == 0)
            return measureEditPeak(argv[3], std::strcmp(argv[2], "edit-outside") == 0);
        return measurePeak(argv[2], argv[3]);
    }

    std::set<std::string> named;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const Case& c : kCases)
                std::printf("%-8s %s\n", c.name, c.title);
            return 0;
        }
        if (std::strcmp(argv[i], "--case") != 0 || i + 1 == argc)
            return usage(argv[0]);
        const std::string name = argv[++i];
        if (std::none_of(kCases.begin(), kCases.end(), [&](const Case& c) { return name == c.name; }))
            return usage(argv[0]);
        named.insert(name);
    }

    createWindow();
    const std::string area = memo().metaObject()->superClass()->className();
    std::printf("\nMemo1 is a TMemo over %s%s\n", area.c_str(),
                QApplication::focusWidget() == &memo() ? "" : " (NOTE: it does not have the focus)");

    const bench::TextFile smallLines(fileName("1k-lines"), textOf(bench::Shape::Lines, 1000));
    const bench::TextFile smallLine(fileName("1k-line"), textOf(bench::Shape::OneLineOfWords, 1000));
    smallLinesFile = &smallLines.path();
    const bench::TextFile smallRun(fileName("1k-run"), textOf(bench::Shape::OneRun, 1000));
    smallLineFile = &smallLine.path();
    smallRunFile = &smallRun.path();
    Application->CreateForm(baselineForm);
    baselineForm->show();
    setBaseline(*smallLinesFile);
    focus(memo());
    checkPainting();
    for (const Case& c : kCases) {
        if (named.empty() || named.count(c.name))
            runCase(c);
        else
            for (const Row row : c.rows)
                table.notRun(row, "not named");
    }
    table.print("Memo1 over " + area + ": goals");
    return 0;
}

#include "window_bench.moc"
