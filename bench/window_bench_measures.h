#pragma once

#include "goal_table.h"
#include "peak_child.h"
#include "rounds.h"
#include "text_files.h"
#include "window_bench_program.h"
#include "window_driver.h"

#include "core/count.h"
#include "core/load_text_file.h"
#include "ui/TMemo.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// How window_bench measures and prints: the rows of its closing table of
// goals, the window's loads and interactions against the core's and the
// 1 KB baseline's in the same rounds, and the peak memory of a load in a
// fresh process.

namespace window_bench {

inline constexpr double kFrame = 0.016; // one frame at 60 Hz

// Keys and scrolling: at most this many rounds, fewer where a round is slow,
// so that each comparison ends in about this many seconds.
inline constexpr int kSamples = 25;
inline constexpr double kSampleCap = 3.0;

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
    LoadHangingSpaces,
    PasteEdit,
    PasteOutsideEdit,
    KeyEdit,
    PressEdit,
    PeakEdit,
    PeakOutsideEdit,
};

inline bench::GoalTable table({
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
    {"load a letter and 20 million spaces + «Подсчитать»", "≤ 2x the core's load + count"},
    {"Ctrl+V of a 20 MB line into Edit1", "≤ 16 ms over 1 KB"},
    {"the same from another program's text", "≤ 16 ms over 1 KB"},
    {"a key in Edit1 holding a 20 MB line", "≤ 16 ms over 1 KB"},
    {"«Подсчитать» with a 20 MB line in Edit1", "≤ 16 ms over 1 KB"},
    {"peak memory of Edit1's paste and key, 20 MB line", "≤ 1.5x the line"},
    {"the same from another program's text", "≤ 1.5x the line"},
});

inline std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// Child mode: one run of `path` ("core" or "window") on `file` in a fresh
// process, printing the growth of resident memory at its peak (VmHWM, reset
// just before) in bytes, or -1 where the system does not tell.
inline int measurePeak(const std::string& path, const std::filesystem::path& file)
{
    if (path == "window")
        createWindow();
    const long before = charcount::test_support::statusKiB("VmRSS:");
    const bool reset = charcount::test_support::resetPeakResident();
    if (path == "window") {
        windowLoad(file);
        windowPress();
    } else {
        volatile charcount::Count sink = coreLoadAndCount(file);
        (void)sink;
    }
    return bench::printPeakGrowth(before, reset);
}

// A loaded file of one case, removed when the case ends.
struct CaseText {
    std::string title;
    bench::TextFile file;
    std::size_t size;
};

struct Comparison {
    double ratio;  // the window's median per-round ratio to the core
    double window; // median seconds
    double core;
};

inline std::string figureOf(const Comparison& c)
{
    return format("%.2fx the core's (%.1f ms against %.1f ms)", c.ratio, c.window * 1e3, c.core * 1e3);
}

// Load + «Подсчитать» against the core's load + count, both timed whole in
// the same rounds.
inline Comparison compareLoads(const CaseText& text, int rounds)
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
inline double comparePeaks(const CaseText& text)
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

inline void recordPeak(Row row, double ratio)
{
    if (ratio < 0)
        table.notRun(row, "peak memory not known on this system");
    else
        table.measured(row, format("%.2fx the text", ratio), ratio <= 1.5);
}

// Whether `act` from the start changes what the memo shows.
inline bool changesFrame(TMemo& memo, const std::function<void(TMemo&)>& act)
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

inline const Interaction kKeystrokeAtStart{"keystroke at the start", Qt::Key_Home, false, typeLetter};
inline const Interaction kKeystrokeAtEnd{"keystroke at the end", Qt::Key_End, false, typeLetter};
inline const Interaction kPageDown{"PgDn from the start", Qt::Key_Home, true,
                                   [](TMemo& memo) { key(memo, Qt::Key_PageDown); }};
inline const Interaction kWheel{"wheel, one notch down from the start", Qt::Key_Home, true, [](TMemo& memo) {
                                    bench::wheelDown(memo);
                                    paint(memo);
                                }};

// The interaction on the text in Form1's memo against the same on the 1 KB
// text in the baseline window's, in turns, each in its focused memo; as many
// rounds as fit in kSampleCap seconds, from 3 to kSamples. Records the
// median per-round ratio against the goal of 2x in `row`.
inline void compareInteraction(const CaseText& text, const Interaction& interaction, Row row)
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
    table.measured(row,
                   format("%.2fx (%.3f ms, %.0f%% of a 16 ms frame)", ratio, seconds * 1e3, seconds / kFrame * 100),
                   ratio <= 2);
    focus(memo());
}

} // namespace window_bench
