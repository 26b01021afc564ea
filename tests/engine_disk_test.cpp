// SPDX-License-Identifier: MIT
// A cut onto a disk that is full, or fills up on the way: the user reads that
// writing failed, nothing unfinished is left, and an earlier file stays whole.

#include "engine/WaveClipper.h"
#include "support/SmallTmpfs.h"
#include "support/SoundFixture.h"
#include "support/WavFixture.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr size_t kDiskBytes = 64 * 1024;

TEST(FullDiskTest, ACutThatDoesNotFitFailsAndLosesNothing) {
    CTempDir sources;
    // 1 s of 16-bit stereo at 44100 Hz: well over the whole disk. The FLAC
    // source is long enough that the library's writer encodes on its own
    // thread when the disk fills up.
    WriteBytes(sources / "src.wav", MakeWav(2, 44100, 16, RampBytes(176400)));
    WriteBytes(sources / "long.wav", ToneWav(2, 44100, 16, false, 10 * 44100));
    ASSERT_TRUE(ConvertSound(sources / "long.wav", sources / "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const Bytes earlier = RampBytes(1000);
    struct {
        const char* pszWhat;
        bool bFullBefore;
        const char* pszFormat;
    } const cases[] = {
        {"fills up during the cut", false, "wav"},
        {"full before the cut", true, "wav"},
        {"fills up during a FLAC cut", false, "flac"},
        {"full before a FLAC cut", true, "flac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CSmallTmpfs disk(kDiskBytes);
        if (!disk.IsMounted())
            GTEST_SKIP() << disk.WhyNot();
        const std::string strOut = std::string("out.") + c.pszFormat;
        WriteBytes(disk / strOut, earlier);
        std::vector<std::string> before = {strOut};
        if (c.bFullBefore) {
            ASSERT_TRUE(disk.FillUp("filler"));
            before.insert(before.begin(), "filler");
        }
        const uint64_t nFree = disk.FreeBytes();

        CWaveClipper clip;
        ASSERT_EQ(clip.SetTimes({0, 10000, 0, 0, 0, 0}), 0);
        EXPECT_EQ(clip.Cut(sources / (std::string("src.") + c.pszFormat), disk / strOut), 1);
        EXPECT_EQ(clip.GetError(), EClipError::Write) << clip.GetErrorText();
        EXPECT_EQ(clip.GetSystemError(), ENOSPC);
        EXPECT_EQ(ReadBytes(disk / strOut), earlier);
        EXPECT_EQ(disk.List(), before);
        EXPECT_EQ(disk.FreeBytes(), nFree);  // no unfinished file held open or hidden
    }
}

}  // namespace
