// Start-up: the program against a minimal Qt window with the same controls,
// size and Russian catalogue (bare_window), in rounds that start each once,
// in turn, on the current X display (which must have a window manager). Each
// is timed from X events: from its start to its window's map, and to the
// last drawing into it before a quiet interval, the settled first frame.
//
//   startup_bench [--rounds N]
#include "first_frame_watch.h"

#include "../goal_table.h"
#include "../rounds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Longer than any pause inside a start-up, shorter than the caret's first
// blink.
constexpr std::chrono::milliseconds kQuiet{250};
constexpr double kGoal = 1.05;

std::string figure(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

struct Runs {
    std::vector<double> mapped;
    std::vector<double> settled;
    // Runs whose window was mapped at another size than it settled at.
    int resized = 0;
    bench::FirstFrame last;
};

void printRuns(const char* name, const Runs& runs)
{
    std::printf("  %-12s  map %6.2f ms  settled %6.2f ms  (mapped at %dx%d, settled at %dx%d, %d drawings, %d whole)\n",
                name, 1e3 * bench::median(runs.mapped), 1e3 * bench::median(runs.settled), runs.last.mappedWidth,
                runs.last.mappedHeight, runs.last.settledWidth, runs.last.settledHeight, runs.last.damages,
                runs.last.fullRepaints);
}

} // namespace

int main(int argc, char* argv[])
{
    int rounds = 30;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
    bench::GoalTable goals(
        std::vector<bench::GoalTable::Goal>{{"start-up to the settled first frame", "1.05x the bare window"},
                                            {"the window mapped at the size it settles at", "every run"}});
    try {
        bench::FirstFrameWatch watch;
        const std::vector<std::string> program{CHARCOUNT_PROGRAM};
        // The bare window takes the size the program's window settles at;
        // the first runs also warm the disk cache for both.
        const bench::FirstFrame shape = watch.run(program, kQuiet);
        const std::vector<std::string> bare{CHARCOUNT_BARE_WINDOW, std::to_string(shape.settledWidth),
                                            std::to_string(shape.settledHeight)};
        watch.run(bare, kQuiet);

        Runs ours;
        Runs theirs;
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            // Who goes first alternates, so that neither always follows the other.
            const bool programFirst = round % 2 == 0;
            const bench::FirstFrame first = watch.run(programFirst ? program : bare, kQuiet);
            const bench::FirstFrame second = watch.run(programFirst ? bare : program, kQuiet);
            const bench::FirstFrame& mine = programFirst ? first : second;
            const bench::FirstFrame& base = programFirst ? second : first;
            ours.mapped.push_back(mine.mappedSeconds);
            ours.settled.push_back(mine.settledSeconds);
            ours.last = mine;
            if (mine.mappedWidth != mine.settledWidth || mine.mappedHeight != mine.settledHeight)
                ++ours.resized;
            theirs.mapped.push_back(base.mappedSeconds);
            theirs.settled.push_back(base.settledSeconds);
            theirs.last = base;
            ratios.push_back(mine.settledSeconds / base.settledSeconds);
        }
        std::printf("\nStart-up on an X server with a window manager, %d rounds (medians)\n", rounds);
        printRuns("bare window", theirs);
        printRuns("charcount", ours);
        const double ratio = bench::median(ratios);
        std::printf("  charcount / bare window, settled, per round: %.3fx\n", ratio);
        goals.measured(0,
                       figure("%.3fx", ratio) + figure(" (%.1f ms", 1e3 * bench::median(ours.settled))
                           + figure(" against %.1f ms)", 1e3 * bench::median(theirs.settled)),
                       ratio <= kGoal);
        goals.measured(1,
                       std::to_string(rounds - ours.resized) + " of " + std::to_string(rounds) + " runs (the last at "
                           + sizeText(ours.last.mappedWidth, ours.last.mappedHeight) + ", settled at "
                           + sizeText(ours.last.settledWidth, ours.last.settledHeight) + ")",
                       ours.resized == 0);
    } catch (const std::exception& e) {
        goals.notRun(0, e.what());
        goals.notRun(1, e.what());
    }
    goals.print("Start-up goals");
    return 0;
}
