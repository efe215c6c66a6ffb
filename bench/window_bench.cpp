// The window's path, offscreen: Memo1 loads a file through its lines and
// Button2 is pressed once, against the core alone on the same file (load with
// the memo's capacity, then count), measured in the same rounds. Files: 10 MB
// and 100 MB of ordinary text in lines of about 100 characters, 5 MB of words
// with no line break at all, and 5 MB of one run of letters with no space or
// line break (base64, minified or binary data: nowhere to break a line).
// Also the peak memory of each path against the size of the text. No goal is
// set: these figures are the baseline for a text area that holds Text itself.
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

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

enum class Shape { Lines, OneLineOfWords, OneRun };

struct Case {
    const char* title;
    std::size_t size;
    Shape shape;
    int rounds;
};

std::string textOf(Shape shape, std::size_t size, unsigned randomStart)
{
    std::string text = bench::ordinaryText(size, shape == Shape::Lines ? "\r\n" : "", randomStart);
    // The same letters with the spaces between the words made letters too.
    if (shape == Shape::OneRun)
        std::replace(text.begin(), text.end(), ' ', 'x');
    return text;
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
    const auto results = bench::compareInRounds(
        std::string(c.title) + ", " + std::to_string(c.size / 1'000'000) + " MB",
        {
            {"core: load + count", [&] { sink = coreLoadAndCount(files[core++ % 2].path()); }},
            {"window: Memo1.Lines.LoadFromFile", [&] { windowLoad(files[window++ % 2].path()); }},
            {"window: Button2 press", [] { windowPress(); }},
        },
        c.rounds, static_cast<double>(c.size));
    const double windowTotal = results[1].medianSeconds + results[2].medianSeconds;
    std::printf("  window load + press: %.3f ms, %.1fx the core's\n", windowTotal * 1e3,
                windowTotal / results[0].medianSeconds);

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
            std::printf("  peak memory, %-6s: %8.1f MB, %5.2fx the text\n", path, peak / 1e6,
                        peak / static_cast<double>(c.size));
    }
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
        {"Ordinary text, lines of about 100 characters", 100'000'000, Shape::Lines, 3},
        {"One line, no line break", 5'000'000, Shape::OneLineOfWords, 3},
        {"One run of letters, no space or line break", 5'000'000, Shape::OneRun, 3},
    };
    for (const Case& c : cases)
        run(c);
    return 0;
}
