// SPDX-License-Identifier: MIT
// The new file as it is played: its sample bytes read from anywhere in the
// segment, held against the file the cut writes; and the conversion for an
// output that does not take the file's format as it is.

#include "engine/WaveClipper.h"
#include "preview/CutStream.h"
#include "preview/ListenFormat.h"
#include "preview/WaveSummary.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>

namespace {

const std::atomic<bool> kGoOn{false};

Bytes Noise(size_t n, unsigned nSeed) {
    std::mt19937 gen(nSeed);
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(gen());
    return data;
}

class ListenTest : public ::testing::Test {
protected:
    Bytes Cut(const SCutTimes& times) {
        CWaveClipper clipper;
        EXPECT_EQ(clipper.SetTimes(times), 0);
        EXPECT_EQ(clipper.Cut(src, dir / "out.wav"), 0);
        return SamplesOfNewFile(ReadBytes(dir / "out.wav"));
    }

    CTempDir dir;
    const std::string src = dir / "src.wav";
};

TEST_F(ListenTest, ThePlayedBytesAreTheCutsFromAnyFrameOn) {
    // Float samples are shaped as 32-bit floats: the noise holds NaNs and
    // infinities, which a fade must leave as the cut does.
    const struct {
        const char* pszWhat;
        Bytes fmt;
        uint32_t nRate;
    } formats[] = {
        {"8-bit mono", FmtBody(1, 1, 8000, 8), 8000},
        {"16-bit stereo", FmtBody(1, 2, 44100, 16), 44100},
        {"24-bit, 6 channels", FmtBody(1, 6, 96000, 24), 96000},
        {"32-bit float stereo, extensible", ExtensibleFmtBody(3, 2, 48000, 32), 48000},
    };
    const SCutTimes times[] = {
        {120, 700, 30, 110, 90, 40},
        {0, 400, 0, 0, 0, 0},
        {900, 700, 30, 110, 90, 40},  // the audio ends inside the middle
        {1200, 300, 10, 10, 10, 10},  // starting after the audio: nothing
    };
    for (const auto& f : formats) {
        const uint16_t nAlign = GetLe16(f.fmt, 12);
        WriteBytes(src, CRiffBuilder().Chunk("fmt ", f.fmt).Chunk("data", Noise(size_t{f.nRate} * nAlign, 7)).Build());
        const SSummaryResult r = SummarizeWave(src, 50, kGoOn);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done) << f.pszWhat;
        for (const SCutTimes& t : times) {
            const Bytes want = Cut(t);
            CCutStream stream;
            ASSERT_EQ(stream.Open(src, *r.summary, t), EClipError::None);
            ASSERT_EQ(stream.Size(), want.size()) << f.pszWhat;
            // In pieces that are no whole number of blocks, as the output asks for them.
            Bytes got(want.size());
            for (size_t nDone = 0; nDone < got.size();) {
                const int64_t n = stream.Read(got.data() + nDone, std::min<size_t>(got.size() - nDone, 1000));
                ASSERT_GT(n, 0) << f.pszWhat;
                nDone += static_cast<size_t>(n);
            }
            EXPECT_EQ(stream.Read(got.data(), got.size()), 0);
            EXPECT_TRUE(got == want) << f.pszWhat << ", from " << t.dwFrom;
            // From a place inside the segment on ("play from here").
            if (want.size() < 4u * nAlign)
                continue;
            const uint64_t nFrom = want.size() / 3 + 1;  // not on a frame: back to its frame
            stream.Seek(nFrom);
            ASSERT_EQ(stream.Tell() % nAlign, 0u);
            Bytes rest(want.size() - static_cast<size_t>(stream.Tell()));
            ASSERT_EQ(stream.Read(rest.data(), rest.size()), static_cast<int64_t>(rest.size()));
            EXPECT_TRUE(std::equal(rest.begin(), rest.end(), want.begin() + static_cast<long>(stream.Tell() - rest.size())))
                << f.pszWhat << ", from here";
        }
    }
}

TEST_F(ListenTest, ASourceCutShortSinceItsSummaryStopsThePlaying) {
    WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(1000)));
    const SSummaryResult r = SummarizeWave(src, 50, kGoOn);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(500)));
    CCutStream stream;
    ASSERT_EQ(stream.Open(src, *r.summary, {0, 1000, 0, 0, 0, 0}), EClipError::None);
    Bytes got(1000);
    EXPECT_EQ(stream.Read(got.data(), got.size()), -1);
}

SWaveFormat FormatOf(const Bytes& fmt) {
    SWaveFormat f;
    f.rec = ParseWaveFormat(fmt.data(), fmt.size());
    f.type = SampleTypeOf(fmt.data(), fmt.size());
    return f;
}

TEST(ListenFormatTest, AnOutputGetsTheFilesOwnFormatOrTheNearestItTakes) {
    using S = EListenSample;
    // An output of the common kind: 16-bit, 32-bit and float, one or two
    // channels, the usual rates.
    auto bStereoDevice = [](const SListenFormat& f) {
        return f.sample != S::UInt8 && f.nChannels <= 2 && (f.nRate == 44100 || f.nRate == 48000 || f.nRate == 96000);
    };
    auto bAnything = [](const SListenFormat&) { return true; };
    auto bNothing = [](const SListenFormat&) { return false; };
    const struct {
        const char* pszWhat;
        Bytes fmt;
        std::function<bool(const SListenFormat&)> bTakes;
        std::optional<SListenFormat> want;
        bool bPassThrough;
    } cases[] = {
        {"16-bit stereo 44.1 kHz as it is", FmtBody(1, 2, 44100, 16), bStereoDevice, SListenFormat{S::Int16, 2, 44100}, true},
        {"24-bit 96 kHz 6 channels: 32-bit stereo", FmtBody(1, 6, 96000, 24), bStereoDevice, SListenFormat{S::Int32, 2, 96000}, false},
        {"24-bit anywhere: 32-bit", FmtBody(1, 2, 44100, 24), bAnything, SListenFormat{S::Int32, 2, 44100}, false},
        {"32-bit float as it is", FmtBody(3, 2, 48000, 32), bStereoDevice, SListenFormat{S::Float, 2, 48000}, true},
        {"64-bit float: 32-bit float", FmtBody(3, 1, 48000, 64), bStereoDevice, SListenFormat{S::Float, 1, 48000}, false},
        {"8-bit at 11025 Hz: float at 48 kHz", FmtBody(1, 1, 11025, 8), bStereoDevice, SListenFormat{S::Float, 1, 48000}, false},
        {"8-bit anywhere as it is", FmtBody(1, 1, 11025, 8), bAnything, SListenFormat{S::UInt8, 1, 11025}, true},
        {"an output that takes nothing", FmtBody(1, 2, 44100, 16), bNothing, std::nullopt, false},
        {"a format that cannot be played", FmtBody(1, 2, 0, 16), bAnything, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const SWaveFormat fmt = FormatOf(c.fmt);
        const std::optional<SListenFormat> got = ChooseListenFormat(fmt, c.bTakes);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.pszWhat;
        if (!got)
            continue;
        EXPECT_TRUE(*got == *c.want) << c.pszWhat;
        EXPECT_EQ(CListenConverter(fmt, *got).IsPassThrough(), c.bPassThrough) << c.pszWhat;
    }
}

template <class T>
std::vector<T> Samples(const std::vector<uint8_t>& bytes) {
    std::vector<T> v(bytes.size() / sizeof(T));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
    return v;
}

TEST(ListenFormatTest, TheConversionKeepsTheSoundAndMixesMoreChannelsDown) {
    // Two frames of each source: full scale and half scale, and silence.
    Bytes pcm24;
    for (uint32_t v : {0x7FFFFFu, 0x800000u, 0x400000u, 0u, 0u, 0u})
        PutLe32(pcm24, v), pcm24.pop_back();
    std::vector<uint8_t> out;
    CListenConverter(FormatOf(FmtBody(1, 3, 48000, 24)), {EListenSample::Int32, 3, 48000}).Convert(pcm24.data(), pcm24.size(), out);
    // 24-bit to 32-bit keeps every bit.
    EXPECT_EQ(Samples<int32_t>(out), (std::vector<int32_t>{0x7FFFFF00, INT32_MIN, 0x40000000, 0, 0, 0}));
    // Three channels to two: the third goes to both at half its level.
    out.clear();
    CListenConverter(FormatOf(FmtBody(1, 3, 48000, 24)), {EListenSample::Float, 2, 48000}).Convert(pcm24.data(), pcm24.size(), out);
    const std::vector<float> mixed = Samples<float>(out);
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_FLOAT_EQ(mixed[0], (8388607 / 8388608.0f + 0.25f) / 1.5f);
    EXPECT_FLOAT_EQ(mixed[1], (-1.0f + 0.25f) / 1.5f);
    EXPECT_EQ(mixed[2], 0.0f);
    // To mono: the mean of all; 8-bit to 16-bit.
    const Bytes pcm8 = {255, 1, 128, 128};
    out.clear();
    CListenConverter(FormatOf(FmtBody(1, 2, 8000, 8)), {EListenSample::Int16, 1, 8000}).Convert(pcm8.data(), pcm8.size(), out);
    EXPECT_EQ(Samples<int16_t>(out), (std::vector<int16_t>{0, 0}));
    out.clear();
    CListenConverter(FormatOf(FmtBody(1, 2, 8000, 8)), {EListenSample::Int16, 2, 8000}).Convert(pcm8.data(), pcm8.size(), out);
    EXPECT_EQ(Samples<int16_t>(out), (std::vector<int16_t>{32512, -32512, 0, 0}));
}

TEST(ListenFormatTest, AnotherRateGoesOnAcrossRunsBetweenTheFramesAroundEachOutputFrame) {
    // 16-bit mono at 24 kHz, a ramp, played at 48 kHz: every other output
    // frame lies halfway between two of the file's.
    Bytes data;
    for (int v = 0; v < 8; ++v)
        PutLe16(data, static_cast<uint32_t>(v * 1000));
    CListenConverter conv(FormatOf(FmtBody(1, 1, 24000, 16)), {EListenSample::Int16, 1, 48000});
    std::vector<uint8_t> out;
    conv.Convert(data.data(), 6, out);  // three frames, then the rest
    conv.Convert(data.data() + 6, data.size() - 6, out);
    EXPECT_EQ(Samples<int16_t>(out),
              (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000, 6500}));
    EXPECT_EQ(conv.SourceFrames(out.size()), 7u);
}

}  // namespace
