#pragma once

#include <gtest/gtest.h>

#include <string>

namespace charcount::test_support {

// Names each case of a parameterised suite after its row's `name`, so that a
// failure names the row and --gtest_filter can pick one.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return std::string(row.param.name);
    }
};

inline constexpr RowName rowName;

} // namespace charcount::test_support
