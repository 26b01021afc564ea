// SPDX-License-Identifier: MIT
// A system without the sound library: WAV sources and outputs are cut as
// before, and a cut that needs the library says in its one line which
// library could not be loaded; loaded again, the library cuts.

#include "engine/SoundLibrary.h"
#include "engine/WaveClipper.h"
#include "res/Strings.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundLibrary, AMissingLibraryIsNamedByTheCutsThatNeedIt) {
    CTempDir dir;
    WriteBytes(dir / "src.wav", ToneWav(2, 8000, 16, false, 8000));
    ASSERT_TRUE(ConvertSound(dir / "src.wav", dir / "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    CWaveClipper clip;
    ASSERT_EQ(clip.SetTimes({0, 500, 0, 0, 0, 0}), 0);
    const std::string strMissing = "libsndfile-missing.so.1";
    ReloadSoundLibraryAs(strMissing.c_str());
    const struct {
        const char* pszCase;
        const char* pszSource;
        const char* pszFormat;  // of the output; empty: the source's own
        EClipError eError;      // None: cut as without the library
    } kCases[] = {
        {"WAV to WAV", "src.wav", "", EClipError::None},
        {"FLAC source", "src.flac", "", EClipError::SoundRefused},
        {"FLAC source to WAV", "src.flac", "wav", EClipError::SoundRefused},
        {"WAV source to FLAC", "src.wav", "flac", EClipError::SoundWrite},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        clip.SetOutput({c.pszFormat});
        const std::string strOut = dir / (std::string("out of ") + c.pszCase);
        const int nResult = clip.Cut(CSourcePath(dir / c.pszSource), strOut);
        if (c.eError == EClipError::None) {
            EXPECT_EQ(nResult, 0) << clip.GetErrorText();
            continue;
        }
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(clip.GetError(), c.eError);
        const std::string strText = clip.GetErrorText();
        EXPECT_EQ(strText.rfind(ClipErrorText(c.eError) + " (" + strMissing + ": ", 0), 0u) << strText;
        EXPECT_EQ(strText.find('\n'), std::string::npos) << strText;
        EXPECT_FALSE(FileExists(strOut));
    }
    EXPECT_NE(SoundLibraryFailure().find(strMissing), std::string::npos);

    ReloadSoundLibraryAs(kSoundLibraryName);
    clip.SetOutput({});
    EXPECT_EQ(clip.Cut(CSourcePath(dir / "src.flac"), dir / "out.flac"), 0) << clip.GetErrorText();
    EXPECT_EQ(DecodeSound(dir / "out.flac").Frames(), 4000);
    EXPECT_EQ(SoundLibraryFailure(), "");
}

}  // namespace
