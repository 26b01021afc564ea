// SPDX-License-Identifier: MIT
// A cut onto a disk that is full, or fills up on the way: the user reads that
// writing failed, nothing unfinished is left, and an earlier file stays whole.

#include "engine/WaveClipper.h"
#include "support/SmallTmpfs.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr size_t kDiskBytes = 64 * 1024;

TEST(FullDiskTest, ACutThatDoesNotFitFailsAndLosesNothing) {
    CTempDir sources;
    // 1 s of 16-bit stereo at 44100 Hz: well over the whole disk.
    WriteBytes(sources / "src.wav", MakeWav(2, 44100, 16, RampBytes(176400)));
    const Bytes earlier = RampBytes(1000);
    struct {
        const char* pszWhat;
        bool bFullBefore;
    } const cases[] = {
        {"fills up during the cut", false},
        {"full before the cut", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CSmallTmpfs disk(kDiskBytes);
        if (!disk.IsMounted())
            GTEST_SKIP() << disk.WhyNot();
        WriteBytes(disk / "out.wav", earlier);
        std::vector<std::string> before = {"out.wav"};
        if (c.bFullBefore) {
            ASSERT_TRUE(disk.FillUp("filler"));
            before.insert(before.begin(), "filler");
        }
        const uint64_t nFree = disk.FreeBytes();

        CWaveClipper clip;
        ASSERT_EQ(clip.SetTimes({0, 1000, 0, 0, 0, 0}), 0);
        EXPECT_EQ(clip.Cut(sources / "src.wav", disk / "out.wav"), 1);
        EXPECT_EQ(clip.GetError(), EClipError::Write);
        EXPECT_EQ(clip.GetSystemError(), ENOSPC);
        EXPECT_EQ(ReadBytes(disk / "out.wav"), earlier);
        EXPECT_EQ(disk.List(), before);
        EXPECT_EQ(disk.FreeBytes(), nFree);  // no unfinished file held open or hidden
    }
}

}  // namespace
