// The window's path, offscreen: Memo1 loads a file through its lines and
// Button2 is pressed once, against the core alone on the same file (load with
// the memo's capacity, then count), measured in the same rounds. Files: 10 MB
// and 100 MB of ordinary text in lines of about 100 characters, 5 MB of words
// with no line break at all, and 5 MB of one run of letters with no space or
// line break (base64, minified or binary data: nowhere to break a line).
// Also the peak memory of each path against the size of the text, the press
// against the core's count of the same bytes, and then what a user does in
// a large text (a keystroke with its frame, Ctrl+End, PgDn, the wheel)
// against the same on 1 KB. Each goal is printed beside its figure.
#include "rounds.h"
#include "text_files.h"

#include "core/count.h"
#include "core/load_text_file.h"
#include "core/result_line.h"
#include "ui/TApplication.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kNeedle[] = "\xE0"; // the small Cyrillic a

// Both paths leave the window idle again: what a load or a press sets off
// (layout, painting) belongs to its time.
void settle()
{
    QCoreApplication::processEvents();
}

charcount::Count coreLoadAndCount(const std::filesystem::path& path)
{
    const charcount::Text text = charcount::loadTextFile(path, TMemo::Capacity);
    return charcount::countCharacter(text, kNeedle);
}

void windowLoad(const std::filesystem::path& path)
{
    Form1->Memo1->Lines().LoadFromFile(path);
    settle();
}

void windowPress()
{
    Form1->Button2->click();
    settle();
}

// The program's window, shown offscreen, with а in the input field.
void createWindow()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Edit1->setText(charcount::ui::toQString(kNeedle));
    Form1->show();
    settle();
}

// Child mode: one run of `path` ("core" or "window") on `file` in a fresh
// process, printing the growth of resident memory at its peak (VmHWM, reset
// just before) in bytes, or -1 where the system does not tell.
int measurePeak(const std::string& path, const std::filesystem::path& file)
{
    if (path == "window")
        createWindow();
    const long before = bench::statusKiB("VmRSS:");
    const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
    if (path == "window") {
        windowLoad(file);
        windowPress();
    } else {
        volatile charcount::Count sink = coreLoadAndCount(file);
        (void)sink;
    }
    const long peak = bench::statusKiB("VmHWM:");
    std::printf("%ld\n", reset && before >= 0 && peak >= 0 ? (peak - before) * 1024 : -1L);
    return 0;
}

double peakOf(const char* path, const std::filesystem::path& file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), QString::fromLatin1(path), QString::fromStdString(file.string())});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

enum class Shape { Lines, OneLineOfWords, OneRun, EmptyLines };

// A goal of 0 is none.
struct Case {
    const char* title;
    std::size_t size;
    Shape shape;
    int rounds;
    double loadAndPressGoal = 0;
    double pressGoal = 0;
    double memoryGoal = 0;
};

std::string textOf(Shape shape, std::size_t size, unsigned randomStart)
{
    if (shape == Shape::EmptyLines) {
        std::string text;
        text.reserve(size + 2);
        while (text.size() < size)
            text += "\r\n";
        // The two files differ in length by one: the second ends in a letter.
        text.resize(size);
        if (size % 2)
            text.back() = 'x';
        return text;
    }
    std::string text = bench::ordinaryText(size, shape == Shape::Lines ? "\r\n" : "", randomStart);
    // The same letters with the spaces between the words made letters too.
    if (shape == Shape::OneRun)
        std::replace(text.begin(), text.end(), ' ', 'x');
    return text;
}

// " (goal <= 1.5x: met)" after a ratio, or nothing when there is no goal.
std::string goal(double ratio, double limit)
{
    if (limit <= 0)
        return "";
    char line[64];
    std::snprintf(line, sizeof line, " (goal <= %.1fx: %s)", limit, ratio <= limit ? "met" : "NOT MET");
    return line;
}

void run(const Case& c)
{
    // Two files of the same kind but different words, loaded in turn: the
    // text the memo already holds would leave it untouched. Their lengths
    // differ by one, so that each load is told apart from the memo's text by
    // its length alone, as when a different file is loaded.
    const std::string name =
        "charcount-window-bench-" + std::to_string(static_cast<int>(c.shape)) + "-" + std::to_string(c.size);
    const bench::TextFile files[2] = {{name + "-a.txt", textOf(c.shape, c.size, 1251)},
                                      {name + "-b.txt", textOf(c.shape, c.size + 1, 866)}};

    try {
        Form1->Memo1->Lines().LoadFromFile(files[1].path());
    } catch (const charcount::LoadError& e) {
        std::printf("\n%s, %zu MB: not timed: %s (memo capacity %zu characters)\n", c.title, c.size / 1'000'000,
                    e.what(), TMemo::Capacity);
        return;
    }

    int core = 0;
    int window = 0;
    volatile charcount::Count sink = 0;
    // The core's count alone, on the bytes of the file the window loads last.
    charcount::Text loaded;
    const auto results = bench::compareInRounds(
        std::string(c.title) + ", " + std::to_string(c.size / 1'000'000) + " MB",
        {
            {"core: load + count", [&] { sink = coreLoadAndCount(files[core++ % 2].path()); }},
            {"window: Memo1.Lines.LoadFromFile", [&] { windowLoad(files[window++ % 2].path()); }},
            {"window: Button2 press", [] { windowPress(); }},
            {"core: count of the same text", [&] { sink = charcount::countCharacter(loaded, kNeedle); },
             [&] {
                 if (loaded.size() != Form1->Memo1->document().size())
                     loaded = charcount::loadTextFile(files[(window - 1) % 2].path(), TMemo::Capacity);
             }},
        },
        c.rounds, static_cast<double>(c.size));
    loaded = {};
    const double windowTotal = results[1].medianSeconds + results[2].medianSeconds;
    const double totalRatio = windowTotal / results[0].medianSeconds;
    std::printf("  window load + press: %.3f ms, %.2fx the core's load + count%s\n", windowTotal * 1e3, totalRatio,
                goal(totalRatio, c.loadAndPressGoal).c_str());
    const double pressRatio = results[2].medianSeconds / results[3].medianSeconds;
    std::printf("  Button2 press: %.2fx the core's count of the same bytes%s\n", pressRatio,
                goal(pressRatio, c.pressGoal).c_str());

    // The label must show what the core counts, or the times mean nothing.
    const charcount::Count expected = coreLoadAndCount(files[(window - 1) % 2].path());
    const QString shown = Form1->Label1->text();
    if (shown != charcount::ui::toQString(charcount::resultLine(expected, kNeedle)))
        std::printf("  MISMATCH: the label shows \"%s\", the core counts %d\n", shown.toUtf8().constData(),
                    static_cast<int>(expected));
    (void)sink;

    for (const char* path : {"core", "window"}) {
        const double peak = peakOf(path, files[0].path());
        if (peak < 0)
            std::printf("  peak memory, %-6s: not known on this system\n", path);
        else
            std::printf("  peak memory, %-6s: %8.1f MB, %5.2fx the text%s\n", path, peak / 1e6,
                        peak / static_cast<double>(c.size),
                        goal(peak / static_cast<double>(c.size), std::strcmp(path, "window") == 0 ? c.memoryGoal : 0).c_str());
    }
    std::fflush(stdout);
}

using Clock = std::chrono::steady_clock;

// What the user sees of one input: the event handled and the frame painted.
double secondsOf(const std::function<void()>& input)
{
    const auto start = Clock::now();
    input();
    Form1->Memo1->viewport()->repaint();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double medianOf(int times, const std::function<void()>& input)
{
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i)
        seconds.push_back(secondsOf(input));
    return bench::median(seconds);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Form1->Memo1, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(Form1->Memo1, &up);
}

void wheelDown()
{
    QWidget* viewport = Form1->Memo1->viewport();
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

constexpr int kInputs = 21;
constexpr double kFrame = 16e-3;

// A typed letter where the caret is put by `place` (Ctrl+Home or Ctrl+End).
double keystroke(Qt::Key place)
{
    press(place, Qt::ControlModifier);
    return medianOf(kInputs, [] { press(Qt::Key_X, {}, QStringLiteral("x")); });
}

void interactions()
{
    std::printf("\nWhat a user does in a large text, against the same on 1 KB (medians of %d)\n", kInputs);
    Form1->Memo1->setFocus();
    const bench::TextFile small("charcount-window-bench-1k.txt", textOf(Shape::Lines, 1000, 1));
    const bench::TextFile line5("charcount-window-bench-line-5m.txt", textOf(Shape::OneLineOfWords, 5'000'000, 2));
    const bench::TextFile line100("charcount-window-bench-line-100m.txt", textOf(Shape::OneLineOfWords, 100'000'000, 3));
    const bench::TextFile text100("charcount-window-bench-text-100m.txt", textOf(Shape::Lines, 100'000'000, 4));

    Form1->Memo1->Lines().LoadFromFile(small.path());
    settle();
    const double smallKey = keystroke(Qt::Key_End);
    press(Qt::Key_Home, Qt::ControlModifier);
    const double smallPage = medianOf(kInputs, [] { press(Qt::Key_PageDown); });
    press(Qt::Key_Home, Qt::ControlModifier);
    const double smallWheel = medianOf(kInputs, wheelDown);
    std::printf("  1 KB: keystroke %.3f ms, PgDn %.3f ms, wheel %.3f ms (the baselines)\n", smallKey * 1e3,
                smallPage * 1e3, smallWheel * 1e3);

    auto report = [](const char* what, double seconds, double baseline) {
        std::printf("  %-40s %8.3f ms, %5.2fx the 1 KB one%s, %.2f of a 16 ms frame\n", what, seconds * 1e3,
                    seconds / baseline, goal(seconds / baseline, 2).c_str(), seconds / kFrame);
    };
    Form1->Memo1->Lines().LoadFromFile(line5.path());
    settle();
    report("keystroke at the end of a 5 MB line", keystroke(Qt::Key_End), smallKey);

    Form1->Memo1->Lines().LoadFromFile(line100.path());
    settle();
    const double firstEnd = secondsOf([] { press(Qt::Key_End, Qt::ControlModifier); });
    std::printf("  %-40s %8.3f ms (goal under 300 ms: %s)\n", "Ctrl+End on a 100 MB line, first time",
                firstEnd * 1e3, firstEnd < 0.3 ? "met" : "NOT MET");
    report("keystroke at the end of a 100 MB line", keystroke(Qt::Key_End), smallKey);

    Form1->Memo1->Lines().LoadFromFile(text100.path());
    settle();
    report("keystroke at the start of 100 MB of lines", keystroke(Qt::Key_Home), smallKey);
    report("keystroke at the end of 100 MB of lines", keystroke(Qt::Key_End), smallKey);
    press(Qt::Key_Home, Qt::ControlModifier);
    report("PgDn in 100 MB of lines", medianOf(kInputs, [] { press(Qt::Key_PageDown); }), smallPage);
    report("wheel in 100 MB of lines", medianOf(kInputs, wheelDown), smallWheel);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return measurePeak(argv[2], argv[3]);

    createWindow();
    const Case cases[] = {
        {"Ordinary text, lines of about 100 characters", 10'000'000, Shape::Lines, 5},
        {"Ordinary text, lines of about 100 characters", 100'000'000, Shape::Lines, 3, 1.5, 1.3, 1.5},
        {"Ordinary text, lines of about 100 characters", 1'073'741'824, Shape::Lines, 2, 1.5, 0, 1.5},
        {"Empty lines, CR LF only", 100'000'000, Shape::EmptyLines, 3, 2.0},
        {"One line, no line break", 5'000'000, Shape::OneLineOfWords, 3, 0, 0, 1.5},
        {"One run of letters, no space or line break", 5'000'000, Shape::OneRun, 3},
    };
    for (const Case& c : cases)
        run(c);
    interactions();
    return 0;
}
