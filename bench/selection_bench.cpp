// The selection and the clipboard on 1 GiB of lines, where they exist: on an
// X server, with the X11 primary selection (the benchmark command starts
// xvfb-run when there is no display). Memo1 is driven by keys as a user
// does. A key and Delete after Ctrl+A against the same key on 1 KB with
// nothing selected; Ctrl+C and Ctrl+V against one frame; another program
// reading the selection (xclip) against encoding the text to UTF-8 once; and
// the peak memory of each, and of dragging all but the first character before
// it, against the text.
#include "goal_table.h"
#include "peak_child.h"
#include "rounds.h"
#include "text_files.h"
#include "text_shapes.h"
#include "window_driver.h"

#include "codepage/qt_code_page.h"
#include "ui/TApplication.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDrag>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr double kFrame = 0.016;
constexpr std::size_t kGiB = std::size_t{1} << 30;
constexpr int kRounds = 9;

enum Row {
    KeyAfterSelectAll,
    DeleteAfterSelectAll,
    PeakSelectAllDelete,
    Copy,
    Paste,
    PeakCopyPaste,
    PeakDrag,
    Reader,
    ReaderPeak
};

bench::GoalTable table({
    {"a key after Ctrl+A on 1 GiB", "≤ 2x a key on 1 KB, within a 16 ms frame"},
    {"Delete after Ctrl+A on 1 GiB", "≤ 2x a key on 1 KB, within a 16 ms frame"},
    {"peak memory of Ctrl+A and Delete", "≤ 1.1x the text"},
    {"Ctrl+C of 1 GiB", "≤ 16 ms"},
    {"Ctrl+V of 1 GiB", "≤ 16 ms"},
    {"peak memory of Ctrl+C and Ctrl+V", "≤ 1.1x the text"},
    {"peak memory of a drag that moves the text", "≤ 1.1x the text"},
    {"another program reads the 1 GiB selection", "≤ 3x encoding it to UTF-8 once"},
    {"peak memory while it reads", "≤ the text and one UTF-8 copy"},
});

std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

TForm1* baselineForm = nullptr;

TMemo& memo()
{
    return *Form1->Memo1;
}

void key(TMemo& memo, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    bench::pressKey(memo, code, modifiers, text);
    bench::paintFrame(memo);
}

void typeLetter(TMemo& memo)
{
    key(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

void focus(TMemo& memo)
{
    memo.window()->activateWindow();
    memo.setFocus();
    bench::settle();
}

TForm1* createForm()
{
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->show();
    bench::settle();
    return form;
}

void load(TMemo& memo, const std::filesystem::path& file)
{
    typeLetter(memo); // a load of the text it holds would change nothing
    memo.Lines().LoadFromFile(file);
    bench::paintFrame(memo);
}

// Ctrl+A on the large text, its whole text back first if a timed key
// replaced it.
void selectAll(std::size_t size)
{
    focus(memo());
    while (memo().document().size() != size && memo().document().canUndo())
        key(memo(), Qt::Key_Z, Qt::ControlModifier);
    key(memo(), Qt::Key_A, Qt::ControlModifier);
}

// Reads the selection or the clipboard as another program does, while this
// one answers it.
double readByAnotherProgram(const QString& xclip, const char* selection)
{
    QProcess reader;
    reader.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    const auto start = std::chrono::steady_clock::now();
    reader.start(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QString::fromLatin1(selection)});
    loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        std::printf("  NOTE: xclip ended with %d\n", reader.exitCode());
    return seconds;
}

// A left-button mouse event, sent as the window system delivers it.
void sendMouse(QObject* receiver, QEvent::Type type, QPoint at, QPoint global)
{
    const bool held = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(receiver, &event);
}

// Drags all of the text but its first character, with the mouse, to before
// that character. The drag runs its own event loop, in which the mouse moves
// there and lets go once the drag has started.
void dragAllButTheFirstCharacterBeforeIt()
{
    TMemo& area = memo();
    const char firstCharacter = area.document().at(0);
    area.setSelection(area.document().size(), 1);
    bench::paintFrame(area);
    QWidget* viewport = area.viewport();
    QWidget* window = area.window();
    const QPoint o = -viewport->pos();
    const QPoint from = area.characterRect(2).center() + o;
    const QRect first = area.characterRect(0);
    const QPoint to = viewport->mapTo(window, first.center() - QPoint(first.width() / 4, 0) + o);
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (area.findChild<QDrag*>() == nullptr)
            return;
        hand.stop();
        for (const QPoint at : {to + QPoint(1, 0), to})
            sendMouse(window->windowHandle(), QEvent::MouseMove, at, window->mapToGlobal(at));
        sendMouse(window->windowHandle(), QEvent::MouseButtonRelease, to, window->mapToGlobal(to));
    });
    hand.start(10);
    sendMouse(viewport, QEvent::MouseButtonPress, from, viewport->mapToGlobal(from));
    const QPoint away = from + QPoint(30, 0);
    sendMouse(viewport, QEvent::MouseMove, away, viewport->mapToGlobal(away));
    bench::paintFrame(area);
    if (area.document().at(area.document().size() - 1) != firstCharacter || area.selectionStart() != 0)
        std::fprintf(stderr, "selection_bench: the drag did not move the text\n");
}

// Child mode: one load of `file`, then `what` ("select-delete", "copy-paste"
// or "drag"), printing the peak of resident memory from before the load,
// the peak counted from after it, in bytes; -1 where the system does not
// tell.
int measurePeak(const std::string& what, const std::filesystem::path& file)
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    focus(memo());
    const long before = charcount::test_support::statusKiB("VmRSS:");
    memo().Lines().LoadFromFile(file);
    bench::paintFrame(memo());
    const bool reset = charcount::test_support::resetPeakResident();
    if (what == "drag") {
        dragAllButTheFirstCharacterBeforeIt();
        return bench::printPeakGrowth(before, reset);
    }
    key(memo(), Qt::Key_A, Qt::ControlModifier);
    if (what == "select-delete") {
        key(memo(), Qt::Key_Delete);
    } else {
        key(memo(), Qt::Key_C, Qt::ControlModifier);
        key(memo(), Qt::Key_V, Qt::ControlModifier);
    }
    return bench::printPeakGrowth(before, reset);
}

void recordPeak(Row row, double peak, double size)
{
    if (peak < 0) {
        table.notRun(row, "peak memory not known on this system");
        return;
    }
    std::printf("  peak memory: %.1f MB, %.2fx the text\n", peak / 1e6, peak / size);
    table.measured(row, format("%.2fx the text", peak / size), peak / size <= 1.1);
}

// A key on the large text right after Ctrl+A, against the same key on the
// 1 KB text in the baseline window with nothing selected, in turns.
void compareAfterSelectAll(Row row, const char* what, int code, const QString& text, std::size_t size)
{
    const std::vector<bench::Variant> variants = {
        {"1 KB, nothing selected", [&] { key(*baselineForm->Memo1, code, Qt::NoModifier, text); },
         [] {
             focus(*baselineForm->Memo1);
             key(*baselineForm->Memo1, Qt::Key_End, Qt::ControlModifier);
         }},
        {"1 GiB, all selected", [&] { key(memo(), code, Qt::NoModifier, text); }, [&] { selectAll(size); }},
    };
    const auto results =
        bench::compareInRounds(std::string("1 GiB of lines: ") + what + " after Ctrl+A", variants, kRounds);
    const double seconds = results[1].medianSeconds;
    std::printf("  the text: %.1f%% of a 16 ms frame\n", seconds / kFrame * 100);
    table.measured(row, format("%.2fx (%.3f ms)", results[1].medianRatio, seconds * 1e3),
                   results[1].medianRatio <= 2 && seconds <= kFrame);
}

void copyAndPaste(std::size_t size)
{
    selectAll(size);
    const double copy = bench::medianSeconds([&] { selectAll(size); },
                                             [] { key(memo(), Qt::Key_C, Qt::ControlModifier); }, kRounds, 10);
    const double paste = bench::medianSeconds([&] { selectAll(size); },
                                              [] { key(memo(), Qt::Key_V, Qt::ControlModifier); }, kRounds, 10);
    if (memo().document().size() != size)
        std::printf("  MISMATCH: after Ctrl+V the text has %zu characters, not %zu\n", memo().document().size(), size);
    std::printf("\n1 GiB of lines: Ctrl+C %.3f ms, Ctrl+V %.3f ms (medians of %d)\n", copy * 1e3, paste * 1e3, kRounds);
    table.measured(Copy, format("%.3f ms", copy * 1e3), copy <= kFrame);
    table.measured(Paste, format("%.3f ms", paste * 1e3), paste <= kFrame);
}

void anotherProgramReads(std::size_t size)
{
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty()) {
        table.notRun(Reader, "needs xclip");
        table.notRun(ReaderPeak, "needs xclip");
        return;
    }
    selectAll(size);
    // The baseline: the same text encoded to UTF-8 once, in this process.
    const charcount::memo::TextSnapshot whole = memo().document().snapshot(0, size);
    qsizetype utf8Size = 0;
    const std::vector<bench::Variant> variants = {
        {"encode to UTF-8 once", [&] { utf8Size = charcount::codepage::toShownUtf8(whole).size(); }},
        {"xclip reads the selection", [&] { readByAnotherProgram(xclip, "primary"); }},
    };
    const auto results = bench::compareInRounds("1 GiB of lines: another program reads the primary selection", variants,
                                                3, static_cast<double>(size));
    table.measured(Reader,
                   format("%.2fx (%.2f s against %.2f s)", results[1].medianRatio, results[1].medianSeconds,
                          results[0].medianSeconds),
                   results[1].medianRatio <= 3);

    const long resident = charcount::test_support::statusKiB("VmRSS:");
    const bool reset = charcount::test_support::resetPeakResident();
    readByAnotherProgram(xclip, "primary");
    const double growth = charcount::test_support::growthToPeak(resident, reset);
    if (growth < 0) {
        table.notRun(ReaderPeak, "peak memory not known on this system");
        return;
    }
    std::printf("  while it reads: %.1f MB above the text's %.1f MB; one UTF-8 copy is %.1f MB\n", growth / 1e6,
                resident * 1024 / 1e6, static_cast<double>(utf8Size) / 1e6);
    table.measured(ReaderPeak, format("%.2fx one UTF-8 copy above the text", growth / static_cast<double>(utf8Size)),
                   growth <= static_cast<double>(utf8Size));
}

std::filesystem::path temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string fileName(const char* name)
{
    return "charcount-selection-bench-" + std::to_string(QCoreApplication::applicationPid()) + "-" + name + ".txt";
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    if (QGuiApplication::platformName() != u"xcb") {
        std::printf("selection_bench: needs an X server: run it as `xvfb-run -a %s` (the benchmark command does)\n",
                    argv[0]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return measurePeak(argv[2], argv[3]);

    std::error_code error;
    const auto space = std::filesystem::space(temporaryFolder(), error);
    if (error || space.available < kGiB + (std::size_t{64} << 20)) {
        std::printf("selection_bench: not run: needs 1 GiB free in %s\n", temporaryFolder().string().c_str());
        return 0;
    }

    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    baselineForm = createForm();
    const bench::TextFile small(fileName("1k"), bench::textOf(bench::Shape::Lines, 1000));
    load(*baselineForm->Memo1, small.path());
    std::size_t size = 0;
    const bench::TextFile large = [&] {
        const std::string text = bench::textOf(bench::Shape::Lines, kGiB);
        size = text.size();
        return bench::TextFile(fileName("gib"), text);
    }();
    focus(memo());
    load(memo(), large.path());

    compareAfterSelectAll(KeyAfterSelectAll, "a key", Qt::Key_X, QStringLiteral("x"), size);
    compareAfterSelectAll(DeleteAfterSelectAll, "Delete", Qt::Key_Delete, {}, size);
    recordPeak(PeakSelectAllDelete, bench::peakOfChild("select-delete", large.path()), static_cast<double>(size));
    copyAndPaste(size);
    recordPeak(PeakCopyPaste, bench::peakOfChild("copy-paste", large.path()), static_cast<double>(size));
    recordPeak(PeakDrag, bench::peakOfChild("drag", large.path()), static_cast<double>(size));
    anotherProgramReads(size);
    table.print("The selection and the clipboard on 1 GiB, on an X server: goals");
    return 0;
}
