// The text area's model on large texts, against the core on the same bytes in
// the same rounds: a load with the count and the first screen of lines
// against the core's load and count; the count over the stored spans against
// the core's count; the peak memory of a load against the text; one keystroke
// and the repair of the wrap, and large edits with their undo, on large texts
// against the same on a 1 KB text; and the first wrap of a 100 MB line of
// words.
#include "case_filter.h"
#include "rounds.h"
#include "text_files.h"

#include "core/count.h"
#include "core/load_text_file.h"
#include "memo/document.h"
#include "memo/visual_lines.h"

#ifdef _WIN32
#include "windows_child.h"

#include <process.h>
#else
#include "peak_memory.h"

#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Named by the process, so that runs at the same time keep to their own files.
std::string fileName(const char* name)
{
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = getpid();
#endif
    return "charcount-memo-bench-" + std::to_string(process) + "-" + name + ".txt";
}

using charcount::Text;
using charcount::memo::CharWidths;
using charcount::memo::Document;
using charcount::memo::EditKind;
using charcount::memo::kNoOffset;
using charcount::memo::VisualLines;

constexpr char kNeedle[] = "\xE0"; // the small Cyrillic a
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kMB = 1'000'000;
constexpr std::size_t kGiB = std::size_t{1} << 30;
constexpr double kLineWidth = 600; // about 80 characters
constexpr int kScreenLines = 40;

// Advances like a proportional font's at 10 points.
CharWidths fontLikeWidths()
{
    CharWidths widths;
    for (std::size_t c = 0; c < widths.advance.size(); ++c)
        widths.advance[c] = c == ' ' ? 4 : c >= 0xC0 ? 8 : 7;
    widths.tabStop = 56;
    return widths;
}

void showFirstScreen(VisualLines& lines)
{
    std::size_t start = lines.startOf(0);
    for (int n = 0; n < kScreenLines && start != kNoOffset; ++n)
        start = lines.next(start);
}

std::string emptyLines(std::size_t size)
{
    std::string text;
    text.reserve(size);
    while (text.size() + 2 <= size)
        text += "\r\n";
    return text;
}

void verdict(const char* what, double ratio, double goal)
{
    std::printf("  %s: %.2fx (goal: at most %.1fx) %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

// A load as the text area makes it: the file read by the core, its Text
// moved in, the first screen of lines wrapped, then one count.
void loadCase(const char* title, const std::string& name, const std::string& content, int rounds, double goal)
{
    const bench::TextFile file(name, content);
    volatile charcount::Count sink = 0;
    const auto results = bench::compareInRounds(
        title,
        {
            {"core: load + count",
             [&] { sink = charcount::countCharacter(charcount::loadTextFile(file.path(), kNoLimit), kNeedle); }},
            {"model: load, move in, screen, count",
             [&] {
                 Document document;
                 document.load(charcount::loadTextFile(file.path(), kNoLimit));
                 VisualLines lines(document, fontLikeWidths(), kLineWidth);
                 showFirstScreen(lines);
                 sink = document.count(kNeedle);
             }},
        },
        rounds, static_cast<double>(content.size()));
    (void)sink;
    verdict("model / core", results[1].medianRatio, goal);
}

// `path` loaded into the model, counted, the line of the text's end asked
// and its last line wrapped (Ctrl+End).
void loadCountAndWrapToTheEnd(const std::filesystem::path& path)
{
    Document document;
    document.load(charcount::loadTextFile(path, kNoLimit));
    VisualLines lines(document, fontLikeWidths(), kLineWidth);
    showFirstScreen(lines);
    volatile charcount::Count count = document.count(kNeedle);
    (void)count;
    volatile std::size_t line = document.lineOf(document.size());
    (void)line;
    lines.startOf(document.size());
}

#ifdef _WIN32
// In the fresh process: the growth of the working set from `before` to its
// peak while the model loads `path` (loadCountAndWrapToTheEnd).
double growthToPeakOfModelLoad(const std::filesystem::path& path, double before)
{
    loadCountAndWrapToTheEnd(path);
    const double high = bench::workingSet().second;
    return before >= 0 && high >= 0 ? high - before : -1;
}
#endif

// The growth of memory to its peak while the model loads `path`
// (loadCountAndWrapToTheEnd), in a fresh process: resident memory's
// high-water mark (VmHWM), reset just before, in a forked child; on Windows
// the peak working set of this program started again. -1 where the system
// does not tell.
double peakOfModelLoad(const std::filesystem::path& path)
{
#ifdef _WIN32
    // A working set's peak cannot be reset: a fresh process, this program
    // again as `--peak FILE`, loads and prints it.
    const std::string printed = bench::outputOfSelf(L"--peak \"" + path.wstring() + L"\"");
    return printed.empty() ? -1 : std::strtod(printed.c_str(), nullptr);
#else
    const auto run = charcount::test_support::peakInChild([&] {
        loadCountAndWrapToTheEnd(path);
        return true;
    });
    return run ? run->growthBytes : -1;
#endif
}

void memoryCase(const char* title, const std::string& name, const std::string& content)
{
    const bench::TextFile file(name, content);
    const double peak = peakOfModelLoad(file.path());
    if (peak < 0) {
        std::printf("  %-44s not measurable here (needs /proc/self/clear_refs)\n", title);
        return;
    }
    const double ratio = peak / static_cast<double>(content.size());
    std::printf("  %-44s %8.1f MB for %8.1f MB: %.2fx (goal: at most 1.5x) %s\n", title, peak / 1e6,
                static_cast<double>(content.size()) / 1e6, ratio, ratio <= 1.5 ? "met" : "NOT MET");
}

void countCase()
{
    const std::string content = bench::ordinaryText(100 * kMB, "\r\n");
    Document loaded;
    loaded.load(Text(content));
    Document edited;
    edited.load(Text(content));
    // A thousand edits all over the text: two thousand pieces and more.
    for (std::size_t n = 0; n < 1000; ++n)
        edited.replace(n * 99'991 % edited.size(), 1, "ab");
    const Text editedCopy = edited.text();
    const Text contentCopy(content);
    volatile charcount::Count sink = 0;
    const auto results = bench::compareInRounds(
        "Count, 100 MB of ordinary lines",
        {
            {"core: count", [&] { sink = charcount::countCharacter(contentCopy, kNeedle); }},
            {"model: count over the spans, as loaded", [&] { sink = loaded.count(kNeedle); }},
            {"core: count of the edited text", [&] { sink = charcount::countCharacter(editedCopy, kNeedle); }},
            {"model: the same over 2000 spans", [&] { sink = edited.count(kNeedle); }},
        },
        21, static_cast<double>(content.size()));
    (void)sink;
    verdict("as loaded / core", results[1].medianRatio, 1.3);
    verdict("edited / core on the same bytes", results[3].medianRatio / results[2].medianRatio, 1.3);
}

// The wrap's repair after each change of its document.
struct Repair final : charcount::memo::DocumentWatcher {
    explicit Repair(VisualLines& wrap)
        : lines(wrap)
    {
    }
    void changed(const charcount::memo::Change& change) override { lines.changed(change); }

    VisualLines& lines;
};

// A text in the model with its wrap repaired on every change, and a caret.
struct Editor {
    Document document;
    VisualLines lines{document, fontLikeWidths(), kLineWidth};
    Repair repair{lines};
    std::size_t caret = 0;

    explicit Editor(const std::string& text)
    {
        document.load(Text(text));
        document.addWatcher(repair);
    }
    ~Editor() { document.removeWatcher(repair); }

    // What a repaint after a keystroke asks: the caret's line and a few after.
    void showCaret()
    {
        std::size_t start = lines.startOf(caret);
        for (int n = 0; n < 3 && start != kNoOffset; ++n)
            start = lines.next(start);
    }

    // A letter typed at the caret, then Backspace: two keystrokes.
    void typeAndErase(int times)
    {
        for (int n = 0; n < times; ++n) {
            document.replace(caret, 0, "x", EditKind::Typing);
            ++caret;
            showCaret();
            document.replace(--caret, 1, {}, EditKind::Typing);
            showCaret();
        }
    }
};

void keystrokeCase()
{
    constexpr int kPairs = 200;
    const std::string line = bench::ordinaryText(100 * kMB, "");
    const std::string lines = bench::ordinaryText(100 * kMB, "\r\n");

    Editor small(bench::ordinaryText(1000, "\r\n"));
    small.caret = small.document.size();
    Editor lineEnd(line);
    lineEnd.caret = lineEnd.document.size();
    lineEnd.lines.startOf(lineEnd.caret); // Ctrl+End: the whole line is wrapped once
    Editor lineStart(line);
    lineStart.lines.startOf(lineStart.document.size()); // then Ctrl+Home: every line start is kept
    Editor textEnd(lines);
    textEnd.caret = textEnd.document.size();
    textEnd.lines.startOf(textEnd.caret);
    Editor textStart(lines);

    const auto results =
        bench::compareInRounds("One keystroke and the wrap's repair (" + std::to_string(2 * kPairs) + " per round)",
                               {
                                   {"1 KB text, at the end", [&] { small.typeAndErase(kPairs); }},
                                   {"100 MB single line, at the end", [&] { lineEnd.typeAndErase(kPairs); }},
                                   {"100 MB single line, at the start", [&] { lineStart.typeAndErase(kPairs); }},
                                   {"100 MB of lines, at the end", [&] { textEnd.typeAndErase(kPairs); }},
                                   {"100 MB of lines, at the start", [&] { textStart.typeAndErase(kPairs); }},
                               },
                               15);
    for (std::size_t v = 0; v < results.size(); ++v) {
        const double seconds = results[v].medianSeconds / (2 * kPairs);
        std::printf("  %-34s %7.2f us a keystroke (goal: under 0.1 ms; a frame is 16 ms) %s\n", results[v].name.c_str(),
                    seconds * 1e6, seconds < 1e-4 ? "met" : "NOT MET");
        if (v > 0)
            verdict("  against 1 KB", results[v].medianRatio, 2.0);
    }
}

// Large edits and their undo: everything selected and deleted, then a 1 MB
// paste in the middle; both undone. Undo brings the loaded text back by
// reference, so none of it depends on the text's size.
void editAndUndoCase()
{
    const std::string paste = bench::ordinaryText(kMB, "\r\n", 7);
    Editor small(bench::ordinaryText(1000, "\r\n"));
    Editor lines(bench::ordinaryText(100 * kMB, "\r\n"));
    Editor gib(bench::ordinaryText(kGiB, "\r\n"));
    const auto editAndUndo = [&](Editor& editor) {
        return [&] {
            Document& document = editor.document;
            const std::size_t size = document.size();
            document.replace(0, size, {});
            editor.showCaret();
            document.undo();
            document.replace(size / 2, 0, paste);
            editor.caret = size / 2 + paste.size();
            editor.showCaret();
            document.undo();
            editor.caret = 0;
            editor.showCaret();
        };
    };
    const auto results = bench::compareInRounds("Select all, delete, undo; paste 1 MB in the middle, undo",
                                                {
                                                    {"1 KB text", editAndUndo(small)},
                                                    {"100 MB of lines", editAndUndo(lines)},
                                                    {"1 GiB of lines", editAndUndo(gib)},
                                                },
                                                15);
    verdict("100 MB / 1 KB", results[1].medianRatio, 2.0);
    verdict("1 GiB / 1 KB", results[2].medianRatio, 2.0);
}

void firstWrapCase()
{
    const std::string line = bench::ordinaryText(100 * kMB, "");
    Document document;
    document.load(Text(line));
    const Text copy(line);
    volatile std::size_t sink = 0;
    const auto results =
        bench::compareInRounds("First wrap of a 100 MB single line (Ctrl+End)",
                               {
                                   {"core: count of the same bytes",
                                    [&] { sink = static_cast<std::size_t>(charcount::countCharacter(copy, kNeedle)); }},
                                   {"model: wrap to the end",
                                    [&] {
                                        VisualLines lines(document, fontLikeWidths(), kLineWidth);
                                        sink = lines.startOf(document.size());
                                    }},
                               },
                               7, static_cast<double>(line.size()));
    (void)sink;
    std::printf("  first wrap: %.3f s (goal: about 0.2 s, under 0.3 s) %s\n", results[1].medianSeconds,
                results[1].medianSeconds < 0.3 ? "met" : "NOT MET");
}

} // namespace

// `--case NAME` runs only the cases named: load, load-gib, load-empty, count,
// memory, memory-gib, keystroke, edit-undo (with 1 GiB), first-wrap.
int main(int argc, char** argv)
{
#ifdef _WIN32
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        std::printf("%.0f\n", growthToPeakOfModelLoad(argv[2], bench::workingSet().first));
        return 0;
    }
#endif
    const bench::CaseFilter cases(argc, argv);
    std::printf("The text area's model: rotating rounds, per-round ratios to the first variant\n");
    if (cases.wants("load"))
        loadCase("Load + count, 100 MB of ordinary lines", fileName("lines"), bench::ordinaryText(100 * kMB, "\r\n"),
                 11, 1.5);
    if (cases.wants("load-gib"))
        loadCase("Load + count, 1 GiB of ordinary lines", fileName("gib"), bench::ordinaryText(kGiB, "\r\n"), 5, 1.5);
    if (cases.wants("load-empty"))
        loadCase("Load + count, 100 MB of empty lines", fileName("empty"), emptyLines(100 * kMB), 11, 2.0);
    if (cases.wants("count"))
        countCase();

    if (cases.wants("memory") || cases.wants("memory-gib"))
        std::printf("\nPeak memory of a load, the count, the line of the end and Ctrl+End\n");
    if (cases.wants("memory"))
        memoryCase("100 MB of ordinary lines", fileName("lines"), bench::ordinaryText(100 * kMB, "\r\n"));
    if (cases.wants("memory-gib")) {
        memoryCase("1 GiB of ordinary lines", fileName("gib"), bench::ordinaryText(kGiB, "\r\n"));
        memoryCase("1 GiB of empty lines", fileName("empty"), emptyLines(kGiB));
    }
    if (cases.wants("memory")) {
        memoryCase("5 MB single line", fileName("line"), bench::ordinaryText(5 * kMB, ""));
        memoryCase("100 MB single line", fileName("line"), bench::ordinaryText(100 * kMB, ""));
    }

    if (cases.wants("keystroke"))
        keystrokeCase();
    if (cases.wants("edit-undo"))
        editAndUndoCase();
    if (cases.wants("first-wrap"))
        firstWrapCase();
}
