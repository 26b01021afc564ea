// SPDX-License-Identifier: MIT
// A picture that shows part of a source: where its frames fall across the
// columns, which frame lies under a column, and the summary of the part
// shown, at every zoom.

#include "preview/ColumnScale.h"
#include "preview/WaveSummary.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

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

const std::atomic<bool> kGoOn{false};

constexpr uint64_t kFrames = 1000;

// The value of a test file's frame f, channel ch: no two neighbours alike.
int16_t Value(uint64_t f, int ch) {
    return static_cast<int16_t>(static_cast<int32_t>((f * 7919 + static_cast<uint64_t>(ch) * 104729) % 65536) - 32768);
}

// The lowest and highest value of a lane over frames [nBegin, nEnd), worked out from the values.
SPeak DirectPeak(int nLane, uint64_t nBegin, uint64_t nEnd) {
    SPeak peak;
    for (uint64_t f = nBegin; f < nEnd; ++f) {
        const float v = static_cast<float>(Value(f, nLane) / 32768.0);
        peak = peak.IsEmpty() ? SPeak{v, v} : SPeak{std::min(peak.fMin, v), std::max(peak.fMax, v)};
    }
    return peak;
}

TEST(WaveSummary, ThePartShownIsSummarisedExactlyColumnByColumn) {
    Bytes data;
    for (uint64_t f = 0; f < kFrames; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            const auto u = static_cast<uint16_t>(Value(f, ch));
            data.push_back(static_cast<uint8_t>(u));
            data.push_back(static_cast<uint8_t>(u >> 8));
        }
    }
    CTempDir dir;
    WriteBytes(dir / "src.wav", MakeWav(2, 8000, 16, data));
    const struct {
        const char* pszWhat;
        uint64_t nFirst, nEnd;  // asked for
        int nColumns;
        uint64_t nShownFirst, nShownEnd;  // summarised
    } cases[] = {
        {"a part in the middle, frames not a multiple of the columns", 123, 701, 37, 123, 701},
        {"the last frames, asked past the end", 900, 5000, 30, 900, 1000},
        {"four frames over forty columns", 500, 504, 40, 500, 504},
        {"a single frame", 999, 1000, 8, 999, 1000},
        {"the whole file", 0, kFrames, 64, 0, 1000},
        {"nothing past the end", 2000, 3000, 10, 1000, 1000},
    };
    for (const auto& c : cases) {
        const SSummaryResult r = SummarizeWaveRange(dir / "src.wav", c.nColumns, c.nFirst, c.nEnd, kGoOn);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done) << c.pszWhat;
        const SWaveSummary& s = *r.summary;
        EXPECT_EQ(s.Frames(), kFrames) << c.pszWhat;
        EXPECT_EQ(s.nFirstFrame, c.nShownFirst) << c.pszWhat;
        EXPECT_EQ(s.nEndFrame, c.nShownEnd) << c.pszWhat;
        const CColumnScale scale = s.Scale();
        for (int nLane = 0; nLane < 2; ++nLane) {
            for (int nColumn = 0; nColumn < c.nColumns; ++nColumn) {
                const SPeak want = DirectPeak(nLane, scale.FirstFrame(nColumn), scale.FirstFrame(nColumn + 1));
                const SPeak& got = s.At(nLane, nColumn);
                EXPECT_EQ(got.IsEmpty(), want.IsEmpty()) << c.pszWhat << " column " << nColumn;
                if (!want.IsEmpty()) {
                    EXPECT_EQ(got.fMin, want.fMin) << c.pszWhat << " lane " << nLane << " column " << nColumn;
                    EXPECT_EQ(got.fMax, want.fMax) << c.pszWhat << " lane " << nLane << " column " << nColumn;
                }
                // Each frame is found in the column that draws it.
                const uint64_t nFrame = scale.FrameAt(nColumn);
                if (nFrame < s.nEndFrame) {
                    const SPeak at = s.PeakOver(nLane, nFrame, nFrame + 1);
                    EXPECT_LE(at.fMin, DirectPeak(nLane, nFrame, nFrame + 1).fMin) << c.pszWhat << " column " << nColumn;
                    EXPECT_GE(at.fMax, DirectPeak(nLane, nFrame, nFrame + 1).fMax) << c.pszWhat << " column " << nColumn;
                }
            }
        }
    }
}

}  // namespace
