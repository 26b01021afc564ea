// SPDX-License-Identifier: MIT
// The preview of sources in the formats beyond WAV: their picture, a zoomed
// part's too, and the cut's two ends come from the samples the sound library
// decodes.

#include "engine/WaveClipper.h"
#include "preview/ColumnScale.h"
#include "preview/CutPoints.h"
#include "preview/CutStream.h"
#include "preview/WaveSummary.h"
#include "support/SoundFixture.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <atomic>

namespace {

const std::atomic<bool> kGoOn{false};

// Frame f, channel ch at full 32-bit scale: a different range in every
// column of ten frames, every channel its own sign and size; within what
// 16 bits hold exactly.
std::vector<int32_t> Samples(uint64_t nFrames, int nChannels) {
    std::vector<int32_t> samples;
    for (uint64_t f = 0; f < nFrames; ++f) {
        for (int ch = 0; ch < nChannels; ++ch) {
            const auto nStep = static_cast<int32_t>(f % 10) - 4;
            const int32_t v = static_cast<int32_t>((f / 10) % 60 + 1) * nStep * 50 / (ch + 1);
            samples.push_back((ch % 2 ? -v : v) * 65536);
        }
    }
    return samples;
}

struct SSoundCase {
    const char* pszWhat;
    const char* pszName;
    int nFormat;
    int nChannels;
};

const SSoundCase kSoundCases[] = {
    {"FLAC, 16-bit stereo", "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2},
    {"FLAC, 24-bit mono", "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1},
    {"AIFF, 16-bit, 3 channels", "src.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3},
    {"W64, 24-bit stereo", "src.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2},
    {"CAF, float stereo", "src.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 2},
    {"Ogg Vorbis stereo", "src.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
    {"Ogg Opus mono", "src.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1},
    {"MP3 stereo", "src.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2},
    {"AIFF, 16-bit, 10 channels: one lane of their mix", "src.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 10},
};

// The lowest and highest decoded value of frames [nBegin, nEnd) of a lane.
SPeak DecodedPeak(const std::vector<float>& decoded, int nChannels, int nLane, bool bMixed, uint64_t nBegin,
                  uint64_t nEnd) {
    SPeak peak;
    for (uint64_t f = nBegin; f < nEnd; ++f) {
        float v = 0;
        for (int ch = bMixed ? 0 : nLane; ch < (bMixed ? nChannels : nLane + 1); ++ch)
            v += decoded[f * static_cast<uint64_t>(nChannels) + static_cast<uint64_t>(ch)];
        v /= static_cast<float>(bMixed ? nChannels : 1);
        peak = {std::min(peak.fMin, v), std::max(peak.fMax, v)};
    }
    return peak;
}

TEST(SoundSummary, EachColumnHoldsTheRangeOfTheDecodedFrames) {
    CTempDir dir;
    for (const SSoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.pszWhat);
        constexpr int kColumns = 40;  // 4000 frames: a hundred a column
        const std::string strPath = dir / c.pszName;
        ASSERT_TRUE(WriteSoundFile(strPath, c.nFormat, c.nChannels, 8000, Samples(4000, c.nChannels)));
        int nChannels = 0;
        const std::vector<float> decoded = DecodeSoundFile(strPath, nChannels);
        // Blocks of 7 frames, which a part's columns span many of.
        const SSummaryResult r = SummarizeWave(strPath, kColumns, kGoOn, 7);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
        const SWaveSummary& s = *r.summary;
        EXPECT_TRUE(s.bDecoded);
        EXPECT_EQ(s.fmt.rec.nChannels, c.nChannels);
        EXPECT_EQ(s.fmt.rec.nSamplesPerSec, 8000u);
        ASSERT_EQ(s.Frames() * static_cast<uint64_t>(nChannels), decoded.size());
        ASSERT_EQ(s.lanes.nLanes, s.lanes.bMixed ? 1 : c.nChannels);
        for (int nLane = 0; nLane < s.lanes.nLanes; ++nLane) {
            for (int nColumn = 0; nColumn < kColumns; ++nColumn) {
                const SPeak want =
                    DecodedPeak(decoded, nChannels, nLane, s.lanes.bMixed, s.Frames() * nColumn / kColumns,
                                s.Frames() * (nColumn + 1) / kColumns);
                ASSERT_NEAR(s.At(nLane, nColumn).fMin, want.fMin, 1e-6) << "lane " << nLane << " column " << nColumn;
                ASSERT_NEAR(s.At(nLane, nColumn).fMax, want.fMax, 1e-6) << "lane " << nLane << " column " << nColumn;
            }
        }
        // A part, from the blocks and the decoded blocks its column edges cut
        // where the format seeks well, read in full where it does not.
        const SSummaryResult part = SummarizeWaveRange(strPath, 20, 123, 3901, kGoOn, &s);
        ASSERT_EQ(part.eEnd, ESummaryEnd::Done);
        const CColumnScale scale = part.summary->Scale();
        for (int nLane = 0; nLane < s.lanes.nLanes; ++nLane) {
            for (int nColumn = 0; nColumn < 20; ++nColumn) {
                const SPeak want = DecodedPeak(decoded, nChannels, nLane, s.lanes.bMixed, scale.FirstFrame(nColumn),
                                               scale.FirstFrame(nColumn + 1));
                ASSERT_NEAR(part.summary->At(nLane, nColumn).fMin, want.fMin, 1e-6)
                    << "part, lane " << nLane << " column " << nColumn;
                ASSERT_NEAR(part.summary->At(nLane, nColumn).fMax, want.fMax, 1e-6)
                    << "part, lane " << nLane << " column " << nColumn;
            }
        }
    }
}

// Long enough for several readers, each seeking to its part, where the
// machine has the cores: every column gets its own frames.
TEST(SoundSummary, ALongFlacReadInPartsGivesEveryColumnItsOwnFrames) {
    constexpr uint64_t kFrames = 4u << 20;  // 16 MiB of 16-bit stereo
    constexpr int kColumns = 1000;
    std::vector<int32_t> samples(2 * kFrames, 0);
    for (int c = 0; c < kColumns; ++c) {
        const uint64_t nFirst = (static_cast<uint64_t>(c) * kFrames + kColumns - 1) / kColumns;
        samples[2 * nFirst] = -(c + 1) * 65536;    // the left lane's lowest at the column's first frame
        samples[2 * nFirst + 3] = (c + 1) * 65536;  // the right lane's highest at its second
    }
    CTempDir dir;
    ASSERT_TRUE(WriteSoundFile(dir / "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, samples));
    const SSummaryResult r = SummarizeWave(dir / "src.flac", kColumns, kGoOn);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    for (int c = 0; c < kColumns; ++c) {
        ASSERT_EQ(r.summary->At(0, c).fMin, -(c + 1) / 32768.0f) << c;
        ASSERT_EQ(r.summary->At(0, c).fMax, 0.0f) << c;
        ASSERT_EQ(r.summary->At(1, c).fMax, (c + 1) / 32768.0f) << c;
    }
    // The parts' edges cut blocks: each block still holds all its frames.
    const uint64_t nBlock = r.summary->nBlockFrames;
    ASSERT_GT(nBlock, 0u);
    for (uint64_t b = 0; b < r.summary->Blocks(); ++b) {
        float fMin = 0, fMax = 0;
        for (uint64_t f = b * nBlock; f < std::min(kFrames, (b + 1) * nBlock); ++f) {
            fMin = std::min(fMin, static_cast<float>(samples[2 * f] / 65536) / 32768.0f);
            fMax = std::max(fMax, static_cast<float>(samples[2 * f + 1] / 65536) / 32768.0f);
        }
        ASSERT_EQ(r.summary->BlockAt(b)[0].fMin, fMin) << b;
        ASSERT_EQ(r.summary->BlockAt(b)[1].fMax, fMax) << b;
    }
}

// The two ends are the decoded frames there, shaped as the cut shapes them:
// here a head blank of 10 ms silences the head's first 80 frames.
TEST(SoundCutPoints, TheEndsAreTheDecodedFramesShaped) {
    CTempDir dir;
    for (const SSoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.pszWhat);
        const std::string strPath = dir / c.pszName;
        ASSERT_TRUE(WriteSoundFile(strPath, c.nFormat, c.nChannels, 8000, Samples(4000, c.nChannels)));
        int nChannels = 0;
        const std::vector<float> decoded = DecodeSoundFile(strPath, nChannels);
        const SSummaryResult r = SummarizeWave(strPath, 100, kGoOn);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
        const SCutPoints points = ReadCutPoints(strPath, *r.summary, {100, 300, 10, 0, 0, 0}, kGoOn);
        // A lossy decoder that starts at a seek settles on values a little
        // off those it gives reading on from the start.
        const double fTolerance = (c.nFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? 2e-3 : 1e-6;
        ASSERT_EQ(points.eError, EClipError::None);
        const struct {
            const SCutExcerpt& excerpt;
            uint64_t nFirst;
        } ends[] = {{points.head, 800}, {points.tail, 3200 - 400}};
        for (const auto& end : ends) {
            ASSERT_EQ(end.excerpt.nFrames, 400u);  // 50 ms
            EXPECT_EQ(end.excerpt.qwBegin, end.nFirst * r.summary->fmt.rec.nBlockAlign);
            for (size_t f = 0; f < end.excerpt.nFrames; ++f) {
                for (int nLane = 0; nLane < points.lanes.nLanes; ++nLane) {
                    const bool bBlank = &end.excerpt == &points.head && f < 80;
                    const SPeak want = DecodedPeak(decoded, nChannels, nLane, points.lanes.bMixed, end.nFirst + f,
                                                   end.nFirst + f + 1);
                    ASSERT_NEAR(end.excerpt.At(f, nLane, points.lanes), bBlank ? 0.0f : want.fMax, fTolerance)
                        << "frame " << f << " lane " << nLane;
                }
            }
        }
    }
}

// The new file as it is played from a FLAC or AIFF source: the bytes the
// same audio in a WAV file gives, from the start and from a frame inside.
TEST(SoundCutStream, PlaysTheBytesOfTheSameAudioInAWavFile) {
    CTempDir dir;
    const std::vector<int32_t> samples = Samples(8000, 2);
    Bytes pcm;
    for (int32_t v : samples) {
        pcm.push_back(static_cast<uint8_t>(v >> 16));
        pcm.push_back(static_cast<uint8_t>(v >> 24));
    }
    WriteBytes(dir / "src.wav", MakeWav(2, 8000, 16, pcm));
    const SCutTimes times = {120, 700, 30, 110, 90, 40};
    auto Played = [&](const std::string& strPath, uint64_t nFrom) {
        const SSummaryResult r = SummarizeWave(strPath, 50, kGoOn);
        EXPECT_EQ(r.eEnd, ESummaryEnd::Done);
        CCutStream stream;
        EXPECT_EQ(stream.Open(strPath, *r.summary, times), EClipError::None);
        stream.Seek(nFrom);
        Bytes got(static_cast<size_t>(stream.Size() - stream.Tell()));
        for (size_t nDone = 0; nDone < got.size();) {
            const int64_t n = stream.Read(got.data() + nDone, std::min<size_t>(got.size() - nDone, 1000));
            if (n <= 0)
                return Bytes();
            nDone += static_cast<size_t>(n);
        }
        return got;
    };
    for (const char* pszName : {"src.flac", "src.aiff"}) {
        SCOPED_TRACE(pszName);
        const int nFormat =
            (std::string(pszName) == "src.flac" ? SF_FORMAT_FLAC : SF_FORMAT_AIFF) | SF_FORMAT_PCM_16;
        ASSERT_TRUE(WriteSoundFile(dir / pszName, nFormat, 2, 8000, samples));
        for (uint64_t nFrom : {0, 2001}) {
            const Bytes want = Played(dir / "src.wav", nFrom);
            ASSERT_FALSE(want.empty());
            EXPECT_TRUE(Played(dir / pszName, nFrom) == want) << "from " << nFrom;
        }
    }
}

// A FLAC file that ends early, one with a broken frame, and a file no
// format knows: refused with the message the cut gives, no summary.
TEST(SoundSummary, ADamagedOrUnknownFileIsRefusedWithTheCutsMessage) {
    CTempDir dir;
    ASSERT_TRUE(WriteSoundFile(dir / "whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8000, Samples(40000, 2)));
    const Bytes whole = ReadBytes(dir / "whole.flac");
    WriteBytes(dir / "short.flac", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    Bytes broken = whole;
    for (size_t i = broken.size() / 2; i < broken.size() / 2 + 64; ++i)
        broken[i] ^= 0x5A;
    WriteBytes(dir / "broken.flac", broken);
    WriteBytes(dir / "noise.flac", RampBytes(5000));
    for (const char* pszName : {"short.flac", "broken.flac", "noise.flac"}) {
        SCOPED_TRACE(pszName);
        CWaveClipper clipper;
        clipper.SetTimes({0, 10000, 0, 0, 0, 0});
        ASSERT_EQ(clipper.Cut(dir / pszName, dir / "out.flac"), 1);
        const SSummaryResult r = SummarizeWave(dir / pszName, 100, kGoOn);
        EXPECT_EQ(r.eEnd, ESummaryEnd::Failed);
        const std::string strText =
            ClipErrorText(r.eError) + (r.strReason.empty() ? std::string() : " (" + r.strReason + ")");
        EXPECT_EQ(strText, clipper.GetErrorText());
        EXPECT_FALSE(r.summary);
    }
}

}  // namespace
