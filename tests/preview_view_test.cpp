// SPDX-License-Identifier: MIT
// A picture that shows part of a source: where its frames fall across the
// columns and which frame lies under a column, at every zoom.

#include "preview/ColumnScale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ColumnScale, AViewMapsItsFramesToItsColumnsAndBack) {
    const struct {
        const char* pszWhat;
        uint64_t nFirst, nEnd;
        int nColumns;
        uint64_t nFrame;
        int nColumn;     // ColumnOf(nFrame)
        double dX;       // XOf(nFrame)
        int x;           // FrameAt(x) ...
        uint64_t nAtX;   // ... is this frame
    } cases[] = {
        {"the whole source, ten frames a column", 0, 1000, 100, 555, 55, 55.5, 55, 550},
        {"a view from frame 500", 500, 1500, 100, 555, 5, 5.5, 5, 550},
        {"a frame before the view", 500, 1500, 100, 499, -1, -0.1, -3, 500},
        {"the view's end", 500, 1500, 100, 1500, 100, 100, 100, 1490},
        {"the view's last frame", 500, 1500, 100, 1499, 99, 99.9, 99, 1490},
        {"four frames over ten columns: frame 2 from column 5", 8, 12, 10, 10, 5, 5, 5, 10},
        {"a column between two frames shows the one before", 8, 12, 10, 10, 5, 5, 4, 9},
        {"one frame fills every column", 7, 8, 10, 7, 0, 0, 9, 7},
        {"frames past 2^32 keep their place", 6000000000, 6000000100, 10, 6000000055, 5, 5.5, 5, 6000000050},
    };
    for (const auto& c : cases) {
        const CColumnScale scale(c.nFirst, c.nEnd, c.nColumns);
        EXPECT_EQ(scale.ColumnOf(c.nFrame), c.nColumn) << c.pszWhat;
        EXPECT_NEAR(scale.XOf(c.nFrame), c.dX, 1e-9) << c.pszWhat;
        EXPECT_EQ(scale.FrameAt(c.x), c.nAtX) << c.pszWhat;
        // The frame under a column lies in it or, in a column holding none, just before.
        const int nColumn = scale.ColumnOf(scale.FrameAt(c.x));
        EXPECT_LE(nColumn, std::clamp(c.x, 0, c.nColumns - 1)) << c.pszWhat;
    }
}

}  // namespace
