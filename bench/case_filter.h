#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Which cases of a benchmark run: every one, or only those that `--case NAME`
// (repeatable) names on its command line, so that one case is one command.
class CaseFilter {
public:
    CaseFilter(int argc, char** argv)
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--case") == 0)
                names_.emplace_back(argv[++i]);
    }

    bool wants(std::string_view name) const
    {
        return names_.empty() || std::find(names_.begin(), names_.end(), name) != names_.end();
    }

private:
    std::vector<std::string> names_;
};

} // namespace bench
