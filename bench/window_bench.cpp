// The window's path, offscreen, as a user takes it: Memo1 loads a file through
// its lines and Button2 («Подсчитать») is pressed, against the core alone on
// the same file (load with the memo's capacity, then count) in the same
// rounds; then keys, PgDn and the wheel on the text Memo1 holds, each handled
// and its frame painted, against the same on a text of 1 KB in a second
// window of the program, in turns. Also the peak memory of a load against the
// size of the text. Memo1 is reached through the
// form and driven by generic widget events only, so that the figures compare
// any text area behind TMemo's interface.
//
// Each case prints its figures as it runs; a table of the goals closes the
// run. `--case NAME` (repeatable) runs only the cases named, `--list` lists
// them.
#include "goal_table.h"
#include "peak_child.h"
#include "rounds.h"
#include "text_files.h"
#include "text_shapes.h"
#include "window_driver.h"

#include "core/count.h"
#include "core/load_text_file.h"
#include "core/result_line.h"
#include "memoarea/qt_text.h"
#include "ui/TApplication.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kNeedle[] = "\xE0"; // the small Cyrillic a
constexpr double kFrame = 0.016;   // one frame at 60 Hz
constexpr std::size_t kGiB = std::size_t{1} << 30;

// Keys and scrolling: at most this many rounds, fewer where a round is slow,
// so that each comparison ends in about this many seconds.
constexpr int kSamples = 25;
constexpr double kSampleCap = 3.0;

// The rows of the closing table, in its order.
enum Row {
    LoadLines,
    CountAlone,
    LoadGiB,
    LoadEmptyLines,
    PeakLines,
    PeakGiB,
    PeakLine5,
    KeyEndLine5,
    KeyEndLine100,
    KeyStartLines,
    KeyEndLines,
    CtrlEndLine100,
    PageDownLines,
    WheelLines,
    KeyAmongHangingSpaces,
};

bench::GoalTable table({
    {"load 100 MB of lines + «Подсчитать»", "≤ 1.5x the core's load + count"},
    {"«Подсчитать» alone on that text", "≤ 1.3x the core's count of the same bytes"},
    {"load 1 GiB of lines + «Подсчитать»", "≤ 1.5x the core's load + count"},
    {"load 100 MB of empty lines + «Подсчитать»", "≤ 2x the core's load + count"},
    {"peak memory of a load, 100 MB of lines", "≤ 1.5x the text"},
    {"peak memory of a load, 1 GiB of lines", "≤ 1.5x the text"},
    {"peak memory of a load, 5 MB single line", "≤ 1.5x the text"},
    {"keystroke at the end of a 5 MB line", "≤ 2x on 1 KB"},
    {"keystroke at the end of a 100 MB line", "≤ 2x on 1 KB"},
    {"keystroke at the start of 100 MB of lines", "≤ 2x on 1 KB"},
    {"keystroke at the end of 100 MB of lines", "≤ 2x on 1 KB"},
    {"Ctrl+End on a 100 MB line, first time", "under 0.3 s"},
    {"PgDn on 100 MB of lines", "≤ 2x on 1 KB"},
    {"wheel scroll on 100 MB of lines", "≤ 2x on 1 KB"},
    {"Left among 20 million hanging spaces", "≤ 2x on 1 KB"},
});

std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

TMemo& memo()
{
    return *Form1->Memo1;
}

// A second window of the program beside Form1, holding a text of 1 KB: an
// interaction on it and the same on the large text in Form1 are timed in
// turns, in the same rounds.
TForm1* baselineForm = nullptr;

TMemo& baselineMemo()
{
    return *baselineForm->Memo1;
}

// Keys go where the window sends them: to the focused widget, the memo.
QWidget& keyTarget(TMemo& memo)
{
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &memo || memo.isAncestorOf(focused)) ? *focused : memo;
}

void paint(TMemo& memo)
{
    bench::paintFrame(memo);
}

// A key with its frame.
void key(TMemo& memo, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    bench::pressKey(keyTarget(memo), code, modifiers, text);
    paint(memo);
}

void typeLetter(TMemo& memo)
{
    key(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

// The memo's window active and the memo focused, as a click into it leaves
// them.
void focus(TMemo& memo)
{
    memo.window()->activateWindow();
    memo.setFocus();
    bench::settle();
    static bool told = false;
    if (QApplication::focusWidget() != &memo && !told) {
        std::printf("NOTE: the memo does not take the focus; keys go to it directly\n");
        told = true;
    }
}

charcount::Count coreLoadAndCount(const std::filesystem::path& path)
{
    const charcount::Text text = charcount::loadTextFile(path, TMemo::Capacity);
    return charcount::countCharacter(text, kNeedle);
}

// What a load or a press sets off (layout, painting) belongs to its time.
void windowLoad(const std::filesystem::path& path)
{
    Form1->Memo1->Lines().LoadFromFile(path);
    bench::settle();
}

void windowPress()
{
    Form1->Button2->click();
    bench::settle();
}

// A load of the text Memo1 already holds leaves it untouched, so before each
// timed load the text is made to differ by one typed letter, as when a
// different file is loaded.
void makeDifferent()
{
    typeLetter(memo());
}

// The program's window, shown offscreen, with а in the input field and the
// focus in Memo1.
void createWindow()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Edit1->setText(charcount::ui::toQString(kNeedle));
    Form1->show();
    Form1->activateWindow();
    memo().setFocus();
    bench::settle();
}

// Child mode: one run of `path` ("core" or "window") on `file` in a fresh
// process, printing the growth of resident memory at its peak (VmHWM, reset
// just before) in bytes, or -1 where the system does not tell.
int measurePeak(const std::string& path, const std::filesystem::path& file)
{
    if (path == "window")
        createWindow();
    const long before = bench::statusKiB("VmRSS:");
    const bool reset = bench::resetPeak();
    if (path == "window") {
        windowLoad(file);
        windowPress();
    } else {
        volatile charcount::Count sink = coreLoadAndCount(file);
        (void)sink;
    }
    return bench::printPeakGrowth(before, reset);
}


// The label must show what the core counts, or the times mean nothing.
void checkLabel(const std::filesystem::path& file)
{
    const charcount::Count expected = coreLoadAndCount(file);
    const QString shown = Form1->Label1->text();
    if (shown != charcount::ui::toQString(charcount::resultLine(expected, kNeedle)))
        std::printf("  MISMATCH: the label shows \"%s\", the core counts %d\n", shown.toUtf8().constData(),
                    static_cast<int>(expected));
}

// A loaded file of one case, removed when the case ends.
struct CaseText {
    std::string title;
    bench::TextFile file;
    std::size_t size;
};

struct Comparison {
    double ratio;   // the window's median per-round ratio to the core
    double window;  // median seconds
    double core;
};

std::string figureOf(const Comparison& c)
{
    return format("%.2fx the core's (%.1f ms against %.1f ms)", c.ratio, c.window * 1e3, c.core * 1e3);
}

// Load + «Подсчитать» against the core's load + count, both timed whole in
// the same rounds.
Comparison compareLoads(const CaseText& text, int rounds)
{
    volatile charcount::Count sink = 0;
    const std::vector<bench::Variant> variants = {
        {"core: load + count", [&] { sink = coreLoadAndCount(text.file.path()); }},
        {"window: load + Button2 press",
         [&] {
             windowLoad(text.file.path());
             windowPress();
         },
         makeDifferent},
    };
    // One untimed round first: the first loads after the file is written
    // meet the page cache and free memory as no later load does (the core's
    // took four times its usual time here).
    for (const bench::Variant& variant : variants) {
        if (variant.prepare)
            variant.prepare();
        variant.run();
    }
    const auto results =
        bench::compareInRounds(text.title + ": load + count", variants, rounds, static_cast<double>(text.size));
    (void)sink;
    checkLabel(text.file.path());
    const Comparison load{results[1].medianRatio, results[1].medianSeconds, results[0].medianSeconds};
    std::printf("  window / core: %s\n", figureOf(load).c_str());
    return load;
}

// The peak memory of one load in a fresh process, printed for the core and
// the window; the window's against the size of the text, or negative where
// the system does not tell.
double comparePeaks(const CaseText& text)
{
    double ratio = -1;
    for (const char* path : {"core", "window"}) {
        const double peak = bench::peakOfChild(path, text.file.path());
        if (peak < 0) {
            std::printf("  peak memory, %-6s: not known on this system\n", path);
            continue;
        }
        ratio = peak / static_cast<double>(text.size);
        std::printf("  peak memory, %-6s: %8.1f MB, %5.2fx the text\n", path, peak / 1e6, ratio);
    }
    std::fflush(stdout);
    return ratio;
}

void recordPeak(Row row, double ratio)
{
    if (ratio < 0)
        table.notRun(row, "peak memory not known on this system");
    else
        table.measured(row, format("%.2fx the text", ratio), ratio <= 1.5);
}

// The texts of 1 KB, the baselines of keys and scrolling: of the same shape
// as the large texts, so that a frame draws as much of a line in both.
const std::filesystem::path* smallLinesFile = nullptr;
const std::filesystem::path* smallLineFile = nullptr;

// Memo1 holds a text of 1 KB again, which drops the large one.
void loadSmallText()
{
    makeDifferent();
    windowLoad(*smallLinesFile);
}

// Whether `act` from the start changes what the memo shows.
bool changesFrame(TMemo& memo, const std::function<void(TMemo&)>& act)
{
    key(memo, Qt::Key_Home, Qt::ControlModifier);
    const QImage before = memo.grab().toImage();
    act(memo);
    return memo.grab().toImage() != before;
}

struct Interaction {
    const char* what;
    // Where the caret is put with Ctrl: once before the rounds, or before
    // each time.
    int caretKey;
    bool placeEachTime;
    std::function<void(TMemo&)> act;
};

const Interaction kKeystrokeAtStart{"keystroke at the start", Qt::Key_Home, false, typeLetter};
const Interaction kKeystrokeAtEnd{"keystroke at the end", Qt::Key_End, false, typeLetter};
const Interaction kPageDown{"PgDn from the start", Qt::Key_Home, true,
                            [](TMemo& memo) { key(memo, Qt::Key_PageDown); }};
const Interaction kWheel{"wheel, one notch down from the start", Qt::Key_Home, true, [](TMemo& memo) {
                             bench::wheelDown(memo);
                             paint(memo);
                         }};

// The interaction on the text in Form1's memo against the same on the 1 KB
// text in the baseline window's, in turns, each in its focused memo; as many
// rounds as fit in kSampleCap seconds, from 3 to kSamples. Records the
// median per-round ratio against the goal of 2x in `row`.
void compareInteraction(const CaseText& text, const Interaction& interaction, Row row)
{
    TMemo* const memos[] = {&baselineMemo(), &memo()};
    for (TMemo* m : memos) {
        focus(*m);
        key(*m, interaction.caretKey, Qt::ControlModifier);
    }
    if (interaction.placeEachTime && !changesFrame(memo(), interaction.act))
        std::printf("\n  NOTE: %s does not change the frame of the large text\n", interaction.what);

    const auto trialStart = std::chrono::steady_clock::now();
    interaction.act(memo());
    const double trial = std::chrono::duration<double>(std::chrono::steady_clock::now() - trialStart).count();
    const int rounds = std::clamp(static_cast<int>(kSampleCap / std::max(trial, 1e-6)), 3, kSamples);

    std::vector<bench::Variant> variants;
    for (TMemo* m : memos)
        variants.push_back({m == &memo() ? "the text" : "1 KB", [&interaction, m] { interaction.act(*m); },
                            [&interaction, m] {
                                focus(*m);
                                if (interaction.placeEachTime)
                                    key(*m, interaction.caretKey, Qt::ControlModifier);
                            }});
    const auto results = bench::compareInRounds(text.title + ": " + interaction.what, variants, rounds);
    const double seconds = results[1].medianSeconds;
    const double ratio = results[1].medianRatio;
    std::printf("  the text: %.1f%% of a 16 ms frame\n", seconds / kFrame * 100);
    table.measured(row, format("%.2fx (%.3f ms, %.0f%% of a 16 ms frame)", ratio, seconds * 1e3, seconds / kFrame * 100),
                   ratio <= 2);
    focus(memo());
}

// The baseline window holds the 1 KB text in `file`.
void setBaseline(const std::filesystem::path& file)
{
    typeLetter(baselineMemo());
    baselineMemo().Lines().LoadFromFile(file);
    paint(baselineMemo());
}

// --- The cases -------------------------------------------------------------

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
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
        const auto results = bench::compareInRounds(text.title + ": «Подсчитать» alone",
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
    compareLoads(text, 3);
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

struct Case {
    const char* name;
    const char* title;
    bench::Shape shape;
    std::size_t size;
    std::vector<Row> rows;
    void (*run)(const CaseText&);
};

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
    {"gib", "1 GiB of ordinary lines", bench::Shape::Lines, kGiB, {LoadGiB, PeakGiB}, gibCase},
};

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

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return measurePeak(argv[2], argv[3]);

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
    smallLineFile = &smallLine.path();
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
