// SPDX-License-Identifier: MIT
// A picture that shows part of a source: where its frames fall across the
// columns, which frame lies under a column, and the summary of the part
// shown, at every zoom, read or answered from the whole source's block peaks.

#include "platform/FileCalls.h"
#include "preview/ColumnScale.h"
#include "preview/WaveSummary.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

// Four megabytes of 32-bit stereo: large beside the header's first read,
// which takes the file's first 256 KB.
constexpr uint64_t kFrames = 1u << 19;
constexpr uint64_t kFrameBytes = 8;

// The bytes the core's reads bring, on any thread.
std::atomic<uint64_t> g_nBytesRead{0};
ssize_t CountedRead(int fd, void* p, size_t n) {
    const ssize_t k = ::read(fd, p, n);
    if (k > 0)
        g_nBytesRead += static_cast<uint64_t>(k);
    return k;
}

// The value of a test file's frame f, channel ch: rising from frame to
// frame over the whole file in the first channel, falling in the second, so
// that a column's lowest and highest values lie at its first and last frames.
int32_t Value(uint64_t f, int ch) {
    const auto v = static_cast<int32_t>(static_cast<int64_t>(f * 8192 + f * 7919 % 8192) - (int64_t{1} << 31));
    return ch == 0 ? v : ~v;
}

// The lowest and highest value of a lane over frames [nBegin, nEnd), worked out from the values.
SPeak DirectPeak(int nLane, uint64_t nBegin, uint64_t nEnd) {
    SPeak peak;
    for (uint64_t f = nBegin; f < nEnd; ++f) {
        const float v = static_cast<float>(Value(f, nLane)) * (1.0f / 2147483648.0f);
        peak = peak.IsEmpty() ? SPeak{v, v} : SPeak{std::min(peak.fMin, v), std::max(peak.fMax, v)};
    }
    return peak;
}

TEST(WaveSummary, ThePartShownIsSummarisedExactlyColumnByColumn) {
    Bytes data;
    for (uint64_t f = 0; f < kFrames; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            const auto u = static_cast<uint32_t>(Value(f, ch));
            for (int i = 0; i < 4; ++i)
                data.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    CTempDir dir;
    WriteBytes(dir / "src.wav", MakeWav(2, 8000, 32, data));
    // With the whole source's summary of nBlockFrames-frame blocks (none
    // where 0) the part is summarised from its block peaks where its columns
    // span enough of them, and those are of the file as it stands.
    const struct {
        const char* pszWhat;
        uint64_t nFirst, nEnd;  // asked for
        int nColumns;
        uint64_t nShownFirst, nShownEnd;  // summarised
        uint64_t nBlockFrames;
        bool bChanged;     // the file touched after the whole summary
        bool bFromBlocks;  // read no more than the blocks at the columns' edges
    } cases[] = {
        {"a part in the middle, frames not a multiple of the columns", 123, 701, 37, 123, 701, 0, false, false},
        {"the last frames, asked past the end", kFrames - 100, kFrames + 4000, 30, kFrames - 100, kFrames, 0, false,
         false},
        {"four frames over forty columns", 500, 504, 40, 500, 504, 0, false, false},
        {"a single frame", kFrames - 1, kFrames, 8, kFrames - 1, kFrames, 0, false, false},
        {"the whole file", 0, kFrames, 64, 0, kFrames, 0, false, false},
        {"nothing past the end", kFrames + 1000, kFrames + 2000, 10, kFrames, kFrames, 0, false, false},
        {"from the blocks: column edges inside blocks", 12345, 450001, 37, 12345, 450001, 1000, false, true},
        {"from the blocks: every column edge on a block's start", 100000, 500000, 40, 100000, 500000, 1000, false,
         true},
        {"from the blocks: up to the end, whose block is short", 300001, kFrames + 10, 30, 300001, kFrames, 1000, false,
         true},
        {"from the blocks: the whole file", 0, kFrames, 64, 0, kFrames, 999, false, true},
        {"too few blocks a column: read", 1000, 151000, 40, 1000, 151000, 1000, false, false},
        {"the file touched since its blocks were read: read", 12345, 450001, 37, 12345, 450001, 1000, true, false},
    };
    for (const auto& c : cases) {
        std::shared_ptr<const SWaveSummary> whole;
        if (c.nBlockFrames) {
            whole = SummarizeWave(dir / "src.wav", 10, kGoOn, c.nBlockFrames).summary;
            ASSERT_TRUE(whole) << c.pszWhat;
            ASSERT_EQ(whole->nBlockFrames, c.nBlockFrames) << c.pszWhat;
        }
        if (c.bChanged) {
            // Another modification time, the same bytes.
            const struct timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src.wav").c_str(), times, 0), 0);
        }
        g_nBytesRead = 0;
        SSummaryResult r;
        {
            SFileCalls counted = FileCalls();
            counted.read = CountedRead;
            CScopedFileCalls calls(counted);
            r = SummarizeWaveRange(dir / "src.wav", c.nColumns, c.nFirst, c.nEnd, kGoOn, whole.get());
        }
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done) << c.pszWhat;
        // The header's read, and then the edges' blocks, or every frame shown.
        const uint64_t nViewBytes = (c.nShownEnd - c.nShownFirst) * kFrameBytes;
        if (c.bFromBlocks) {
            EXPECT_LT(g_nBytesRead.load(), (256u << 10) + 4096 + (c.nColumns + 1) * c.nBlockFrames * kFrameBytes)
                << c.pszWhat;
        } else if (nViewBytes > (512u << 10)) {
            EXPECT_GE(g_nBytesRead.load(), nViewBytes) << c.pszWhat;
        }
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
