#pragma once
#include <gtest/gtest.h>
#include <string>

// Names a table's cases after their `name` field, so a failure says which row broke.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};
