// SPDX-License-Identifier: MIT
// The six times in ms from the fourteen unit values the user set.

#include "settings/CutParams.h"
#include "support/CutTimesPrint.h"

#include <gtest/gtest.h>

namespace {

CutParamBlock Block(const int32_t (&v)[14]) {
    CutParamBlock params;
    for (size_t i = 0; i < 14; ++i)
        params.*kCutParamFields[i] = v[i];
    return params;
}

struct STimesCase {
    const char* pszName;
    int32_t values[14];  // in the block's order
    SCutTimes expected;  // from, length, head blank, fade-in, fade-out, tail blank
};

const STimesCase kTimesCases[] = {
    {"defaults", {0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 4, 0, 1, 0}, {0, 90000, 0, 0, 4000, 1000}},
    {"every value in its own place",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     {62003, 245006, 7008, 9010, 11012, 13014}},
    {"the window's largest values",
     {60, 59, 999, 60, 59, 999, 60, 999, 60, 999, 60, 999, 60, 999},
     {3659999, 3659999, 60999, 60999, 60999, 60999}},
    {"units do not carry", {0, 75, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {76500, 0, 0, 0, 0, 0}},
    // 71583 min are 4294980000 ms, 12704 past 2^32; -1 ms adds 2^32 - 1.
    {"a stored value past the window's range wraps in 32 bits",
     {71583, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {12703, 0, 0, 0, 0, 0}},
};

TEST(CutTimes, AddsUpTheUnitsOfEachTime) {
    for (const STimesCase& c : kTimesCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ComputeCutTimes(Block(c.values)), c.expected);
    }
}

}  // namespace
