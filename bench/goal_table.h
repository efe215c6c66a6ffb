#pragma once

// The closing table of a benchmark: each case's goal, whether it is met, and
// the figure, printed once every case has run. A case that did
// not run says why in place of its figure.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

class GoalTable {
public:
    struct Goal {
        std::string what;
        std::string goal;
    };

    explicit GoalTable(const std::vector<Goal>& goals)
    {
        for (const Goal& goal : goals)
            rows_.push_back({goal.what, "not run", goal.goal, Verdict::NotRun});
    }

    void measured(std::size_t row, std::string figure, bool met)
    {
        rows_.at(row).figure = std::move(figure);
        rows_.at(row).verdict = met ? Verdict::Met : Verdict::NotMet;
    }
    void notRun(std::size_t row, std::string why)
    {
        rows_.at(row).figure = "not run: " + std::move(why);
        rows_.at(row).verdict = Verdict::NotRun;
    }

    void print(const std::string& title) const
    {
        std::printf("\n%s\n", title.c_str());
        std::size_t whatWidth = 0;
        std::size_t goalWidth = 0;
        for (const Row& row : rows_) {
            whatWidth = std::max(whatWidth, shownWidth(row.what));
            goalWidth = std::max(goalWidth, shownWidth(row.goal));
        }
        std::printf("  %s  %s  %-7s  %s\n", padded("case", whatWidth).c_str(), padded("goal", goalWidth).c_str(), "",
                    "figure");
        for (const Row& row : rows_)
            std::printf("  %s  %s  %-7s  %s\n", padded(row.what, whatWidth).c_str(),
                        padded(row.goal, goalWidth).c_str(), verdictText(row.verdict), row.figure.c_str());
        std::fflush(stdout);
    }

private:
    enum class Verdict { Met, NotMet, NotRun };

    struct Row {
        std::string what;
        std::string figure;
        std::string goal;
        Verdict verdict;
    };

    static const char* verdictText(Verdict verdict)
    {
        switch (verdict) {
        case Verdict::Met:
            return "met";
        case Verdict::NotMet:
            return "NOT MET";
        case Verdict::NotRun:
            break;
        }
        return "";
    }

    // Columns are counted in characters of the UTF-8 text, not in bytes.
    static std::size_t shownWidth(std::string_view text)
    {
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    static std::string padded(const std::string& text, std::size_t width)
    {
        return text + std::string(width - shownWidth(text), ' ');
    }

    std::vector<Row> rows_;
};

} // namespace bench
