// SPDX-License-Identifier: MIT
// The cut as the preview shows it, held against the cut itself: the zones
// over the picture where the new file has them, and the segment's two ends
// sample by sample as they are written.

#include "engine/WaveClipper.h"
#include "preview/CutPoints.h"
#include "preview/PreviewOverlay.h"
#include "preview/SummaryCache.h"
#include "preview/WaveSummary.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <unistd.h>

namespace {

const std::atomic<bool> kGoOn{false};

class PreviewCutTest : public ::testing::Test {
protected:
    // The new file's sample bytes for these times.
    Bytes Cut(const SCutTimes& times) {
        CWaveClipper clipper;
        EXPECT_EQ(clipper.SetTimes(times), 0);
        EXPECT_EQ(clipper.Cut(src, dir / "out.wav"), 0);
        return SamplesOfNewFile(ReadBytes(dir / "out.wav"));
    }

    // The two ends for these times, read as the preview reads them: after
    // the source's summary, from where it found the sample data.
    SCutPoints Ends(const SCutTimes& times) {
        const SSummaryResult r = SummarizeWave(src, 100, kGoOn);
        EXPECT_EQ(r.eEnd, ESummaryEnd::Done);
        return r.summary ? ReadCutPoints(src, *r.summary, times, kGoOn) : SCutPoints();
    }

    CTempDir dir;
    const std::string src = dir / "src.wav";
};

struct SZoneCase {
    const char* pszWhat;
    SCutTimes times;  // from, length, head blank, fade-in, fade-out, tail blank
    int columns[5][2];  // each zone's first column and the column after it
};

TEST_F(PreviewCutTest, TheZonesLieOverThePictureWhereTheCutPutsThem) {
    // 8-bit mono at 1000 Hz: a millisecond is a byte and a frame; ten frames a column.
    WriteBytes(src, MakeWav(1, 1000, 8, Bytes(1000, 255)));
    const SSummaryResult r = SummarizeWave(src, 100, kGoOn);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    const SZoneCase cases[] = {
        {"every zone", {105, 300, 20, 30, 40, 10}, {{10, 12}, {12, 15}, {15, 35}, {35, 39}, {39, 40}}},
        {"no head blank, no tail blank", {0, 250, 0, 50, 50, 0}, {{0, 0}, {0, 5}, {5, 20}, {20, 25}, {25, 25}}},
        {"running past the end", {900, 300, 0, 20, 50, 30}, {{90, 90}, {90, 92}, {92, 100}, {100, 100}, {100, 100}}},
        {"starting after the end", {1500, 300, 10, 20, 50, 30},
         {{100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}}},
    };
    for (const SZoneCase& c : cases) {
        const SPreviewOverlay overlay = MakePreviewOverlay(*r.summary, c.times);
        for (int z = 0; z < 5; ++z) {
            EXPECT_EQ(overlay.zones[z].nBeginColumn, c.columns[z][0]) << c.pszWhat << " zone " << z;
            EXPECT_EQ(overlay.zones[z].nEndColumn, c.columns[z][1]) << c.pszWhat << " zone " << z;
        }
        // Every byte the cut wrote lies in the overlay's zone that shapes it so.
        const Bytes out = Cut(c.times);
        const uint64_t qwStart = overlay.zones[0].qwBegin;
        const uint64_t qwEnd = std::min<uint64_t>(overlay.zones[4].qwEnd, 1000);
        ASSERT_EQ(out.size(), qwEnd > qwStart ? qwEnd - qwStart : 0) << c.pszWhat;
        for (size_t i = 0; i < out.size(); ++i) {
            const uint64_t p = qwStart + i;
            const SZoneSpan* pZone = nullptr;
            for (const SZoneSpan& z : overlay.zones)
                pZone = p >= z.qwBegin && p < z.qwEnd ? &z : pZone;
            ASSERT_TRUE(pZone) << c.pszWhat << " byte " << i;
            const uint64_t L = pZone->qwEnd - pZone->qwBegin;
            int nWant = 255;
            switch (pZone->eZone) {
            case EPreviewZone::HeadBlank:
            case EPreviewZone::TailBlank: nWant = 128; break;
            case EPreviewZone::FadeIn: nWant = static_cast<int>(128 + (p - pZone->qwBegin) * 127 / L); break;
            case EPreviewZone::FadeOut: nWant = static_cast<int>(128 + (pZone->qwEnd - p) * 127 / L); break;
            case EPreviewZone::Middle: break;
            }
            ASSERT_EQ(out[i], nWant) << c.pszWhat << " byte " << i;
        }
    }
}

TEST_F(PreviewCutTest, TheSegmentsEndsShowTheSamplesAsTheCutWritesThem) {
    // 16-bit mono at 1000 Hz, 600 frames; frame f holds 1000 + f.
    Bytes data;
    for (int f = 0; f < 600; ++f)
        PutLe16(data, static_cast<uint32_t>(1000 + f));
    WriteBytes(src, MakeWav(1, 1000, 16, data));
    auto Value = [](const Bytes& out, size_t nFrame) {
        return static_cast<int16_t>(GetLe16(out, 2 * nFrame)) / 32768.0f;
    };
    const struct {
        const char* pszWhat;
        SCutTimes times;
        size_t nFrames;  // the new file's
    } cases[] = {
        {"every zone", {100, 400, 10, 20, 20, 10}, 400},
        {"the audio ends inside the middle: no fade-out", {300, 400, 10, 20, 20, 10}, 300},
        {"a segment shorter than both ends", {50, 30, 5, 10, 10, 5}, 30},
        {"starting after the end: nothing", {700, 400, 10, 20, 20, 10}, 0},
    };
    for (const auto& c : cases) {
        const SCutPoints points = Ends(c.times);
        ASSERT_EQ(points.eError, EClipError::None) << c.pszWhat;
        const Bytes out = Cut(c.times);
        ASSERT_EQ(out.size(), 2 * c.nFrames) << c.pszWhat;
        const size_t nShown = std::min<size_t>(50, c.nFrames);
        ASSERT_EQ(points.head.nFrames, nShown) << c.pszWhat;
        ASSERT_EQ(points.tail.nFrames, nShown) << c.pszWhat;
        for (size_t f = 0; f < nShown; ++f) {
            EXPECT_EQ(points.head.At(f, 0, points.lanes), Value(out, f)) << c.pszWhat << " head frame " << f;
            EXPECT_EQ(points.tail.At(f, 0, points.lanes), Value(out, c.nFrames - nShown + f))
                << c.pszWhat << " tail frame " << f;
        }
    }
    // The first end of the first case, as the user sees it: ten frames of head
    // blank, then the fade-in rising from silence over 20 frames.
    const SCutPoints points = Ends({100, 400, 10, 20, 20, 10});
    for (size_t f = 0; f < 11; ++f)
        EXPECT_EQ(points.head.At(f, 0, points.lanes), 0.0f) << f;
    EXPECT_EQ(points.head.At(11, 0, points.lanes), static_cast<int>(1111 * 0.05) / 32768.0f);
    EXPECT_EQ(points.head.At(30, 0, points.lanes), 1130 / 32768.0f);  // the middle, untouched
}

// Frames whose every byte is that of the ramp at the frame's number, so that
// a frame reads the same on every channel and in their mix.
Bytes FrameRamp(size_t nFrames, size_t nFrameBytes) {
    const Bytes ramp = RampBytes(nFrames);
    Bytes data;
    for (uint8_t b : ramp)
        data.insert(data.end(), nFrameBytes, b);
    return data;
}

TEST_F(PreviewCutTest, EachEndHoldsTheFormatsOwnFramesWhateverItsByteRateSays) {
    // 8-bit samples throughout; a segment as long as the whole file.
    const struct {
        const char* pszWhat;
        uint16_t nChannels;
        uint32_t nRate;
        std::optional<uint32_t> nAvg;  // the header's byte rate, when not the format's own
        size_t nFrames;                // of the source
        size_t nShown;                 // of each end
    } cases[] = {
        {"a byte rate of 0xFFFFFFFF at 8000 Hz: 50 ms are 400 frames", 1, 8000, 0xFFFFFFFF, 1 << 20, 400},
        {"a sample rate of 0xFFFFFFFF: no more than the most an end holds", 1, 0xFFFFFFFF, 8000, 1 << 20,
         kMaxCutPointFrames},
        {"frames of 65535 bytes: no more than the most bytes an end holds", 65535, 8000, std::nullopt, 70,
         kMaxCutPointBytes / 65535},
    };
    for (const auto& c : cases) {
        Bytes fmt = FmtBody(1, c.nChannels, c.nRate, 8);
        if (c.nAvg)
            PutLe32(fmt, *c.nAvg, 8);
        WriteBytes(src, CRiffBuilder().Chunk("fmt ", fmt).Chunk("data", FrameRamp(c.nFrames, c.nChannels)).Build());
        const SCutTimes times{0, 200000, 0, 0, 0, 0};
        const SCutPoints points = Ends(times);
        ASSERT_EQ(points.eError, EClipError::None) << c.pszWhat;
        ASSERT_EQ(points.head.nFrames, c.nShown) << c.pszWhat;
        ASSERT_EQ(points.tail.nFrames, c.nShown) << c.pszWhat;
        EXPECT_EQ(points.head.values.size(), c.nShown * points.lanes.nLanes) << c.pszWhat;
        // Where the cut puts them: its first and its last frames.
        const Bytes out = Cut(times);
        ASSERT_EQ(out.size(), c.nFrames * c.nChannels) << c.pszWhat;
        auto Value = [&](size_t nFrame) { return (out[nFrame * c.nChannels] - 128) / 128.0f; };
        for (size_t f = 0; f < c.nShown; ++f) {
            ASSERT_EQ(points.head.At(f, 0, points.lanes), Value(f)) << c.pszWhat << " head frame " << f;
            ASSERT_EQ(points.tail.At(f, 0, points.lanes), Value(c.nFrames - c.nShown + f))
                << c.pszWhat << " tail frame " << f;
        }
    }
}

TEST_F(PreviewCutTest, ASourceCutShortSinceItsSummaryGivesTheCutsMessageInsteadOfItsEnds) {
    WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(1000)));
    const SSummaryResult r = SummarizeWave(src, 100, kGoOn);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(500)));
    EXPECT_EQ(ReadCutPoints(src, *r.summary, {0, 1000, 0, 0, 0, 0}, kGoOn).eError, EClipError::SourceChanged);
    ::unlink(src.c_str());
    EXPECT_EQ(ReadCutPoints(src, *r.summary, {0, 1000, 0, 0, 0, 0}, kGoOn).eError, EClipError::Open);
}

// "take.wav " may be a file of its own or a name typed with a stray space:
// the preview shows the file the cut reads, as the window's cache hands it.
TEST_F(PreviewCutTest, ANameEndingInASpaceShowsTheFileTheCutReads) {
    const std::string strSpaced = dir / "take.wav ";
    const std::string strPlain = dir / "take.wav";
    const struct {
        const char* pszWhat;
        bool bSpacedExists;
        size_t nFrames;  // of the file meant
        uint8_t nValue;  // its every sample
    } cases[] = {
        {"both exist: the name with its space", true, 300, 200},
        {"a stray space after the name of a file", false, 200, 50},
    };
    WriteBytes(strPlain, MakeWav(1, 1000, 8, Bytes(200, 50)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ::unlink(strSpaced.c_str());
        if (c.bSpacedExists)
            WriteBytes(strSpaced, MakeWav(1, 1000, 8, Bytes(300, 200)));
        CSummaryCache cache;
        const SSummaryResult r = cache.Get(strSpaced, 100, kGoOn);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
        EXPECT_EQ(r.summary->Frames(), c.nFrames);
        const SCutTimes times{0, 1000, 0, 0, 0, 0};
        const SCutPoints points = ReadCutPoints(strSpaced, *r.summary, times, kGoOn);
        ASSERT_EQ(points.eError, EClipError::None);
        ASSERT_EQ(points.head.nFrames, 50u);
        EXPECT_EQ(points.head.At(0, 0, points.lanes), (c.nValue - 128) / 128.0f);
        CWaveClipper clipper;
        clipper.SetTimes(times);
        ASSERT_EQ(clipper.Cut(strSpaced, dir / "out.wav"), 0);
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")), Bytes(c.nFrames, c.nValue));
    }
}

}  // namespace
