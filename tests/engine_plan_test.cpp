// SPDX-License-Identifier: MIT
// The clip plan and the envelope: times to bytes, zones, fades of every sample type.

#include "engine/ClipPlan.h"
#include "engine/Envelope.h"
#include "engine/WaveClipper.h"
#include "res/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

WAVEFORMATEX Format(uint32_t nAvg, uint16_t nAlign, uint16_t wBits = 16) {
    WAVEFORMATEX f;
    f.wFormatTag = 1;
    f.nAvgBytesPerSec = nAvg;
    f.nBlockAlign = nAlign;
    f.wBitsPerSample = wBits;
    return f;
}

SWaveFormat Shaped(uint32_t nAvg, uint16_t nAlign, ESampleType type) {
    return SWaveFormat{Format(nAvg, nAlign), type};
}

struct SMsCase {
    uint32_t nAvg;
    uint16_t nAlign;
    uint32_t nMs;
    uint64_t nBytes;
};

TEST(MsToBytes, ConvertsAndRaisesToWholeBlocks) {
    const SMsCase cases[] = {
        {176400, 4, 1, 176},  {176400, 4, 3, 532}, {176400, 4, 1000, 176400}, {176400, 4, 0, 0},
        {11025, 1, 1, 11},    {11025, 1, 996, 10980}, {88200, 2, 5, 442},
        // Past 32 bits: a long window of a fast format keeps its size.
        {384000, 8, 4294967295u, 1649267441280ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsToBytes(Format(c.nAvg, c.nAlign), c.nMs), c.nBytes)
            << c.nAvg << " B/s, block " << c.nAlign << ", " << c.nMs << " ms";
}

TEST(CutTimes, LengthBelowZones) {
    struct SCase {
        const char* pszName;
        SCutTimes times;  // from, length, head blank, fade-in, fade-out, tail blank
        bool bBelow;
    };
    const SCase kCases[] = {
        {"equal to the zones", {0, 1000, 250, 250, 250, 250}, false},
        {"one ms short", {0, 999, 250, 250, 250, 250}, true},
        {"zones only", {0, 1, 0, 0, 0, 1}, false},
        {"zones whose 32-bit sum wraps to 0", {0, 1000, 0x80000000u, 0x80000000u, 0, 0}, true},
        {"zones whose 32-bit sum wraps below the length", {0, 1000, 0, 0xFFFFFFFFu, 0, 2}, true},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(IsLengthBelowZones(c.times), c.bBelow);
    }
}

TEST(SetTimes, AcceptsLengthDownToTheZonesAndStoresAll) {
    CWaveClipper clip;
    EXPECT_EQ(clip.SetTimes({0, 1000, 250, 250, 250, 250}), 0);
    EXPECT_EQ(clip.GetErrorText(), "");
    EXPECT_EQ(clip.SetTimes({0, 999, 250, 250, 250, 250}), 1);
    EXPECT_EQ(clip.GetErrorText(), LoadResString(IDS_CLIP_LENGTH_BELOW_ZONES));
    // Zones whose 32-bit sum would wrap round to a small value are still too long.
    EXPECT_EQ(clip.SetTimes({0, 5000, 1, 4294967295u, 0, 0}), 1);
    // A later success leaves the last message as it was.
    EXPECT_EQ(clip.SetTimes({0, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(clip.GetErrorText(), LoadResString(IDS_CLIP_LENGTH_BELOW_ZONES));
}

// Runs one block through a fresh plan of the times and returns it.
struct SEnvelopeRun {
    std::vector<uint8_t> block;
    int nEnd = 0;
    int nFirst = 0;
};

// Times: from, length, head blank, fade-in, fade-out, tail blank.
CEnvelope EnvelopeOf(const SCutTimes& times, const SWaveFormat& fmt) {
    return CEnvelope(MakeClipPlan(times, fmt.rec), fmt);
}

SEnvelopeRun RunBlock(const SCutTimes& times, const SWaveFormat& fmt, std::vector<uint8_t> block) {
    SEnvelopeRun run;
    run.nEnd = EnvelopeOf(times, fmt).Apply(block.data(), static_cast<int>(block.size()), run.nFirst);
    run.block = std::move(block);
    return run;
}

// 8-bit mono at 1000 B/s: one byte per ms, so times are byte positions.
TEST(Envelope, EightBitFadesScaleTowards128) {
    const SWaveFormat fmt = Shaped(1000, 1, ESampleType::Pcm8);
    struct {
        uint8_t s;
        uint8_t fadeIn[4];   // distances 0..3 of 4
        uint8_t fadeOut[4];  // distances 4..1 of 4
    } const cases[] = {
        {0, {128, 96, 64, 32}, {0, 32, 64, 96}},
        {255, {128, 159, 191, 223}, {255, 223, 191, 159}},
        {128, {128, 128, 128, 128}, {128, 128, 128, 128}},
        {127, {128, 128, 128, 128}, {127, 128, 128, 128}},
    };
    for (const auto& c : cases) {
        const SCutTimes times{0, 100, 0, 4, 4, 0};
        SEnvelopeRun run = RunBlock(times, fmt, std::vector<uint8_t>(100, c.s));
        EXPECT_EQ(run.nEnd, 100);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(run.block[k], c.fadeIn[k]) << "fade-in of " << int(c.s) << " at " << k;
            EXPECT_EQ(run.block[96 + k], c.fadeOut[k]) << "fade-out of " << int(c.s) << " at " << k;
        }
        EXPECT_EQ(run.block[4], c.s);  // middle untouched
    }
}

int16_t Sample16(const std::vector<uint8_t>& b, size_t i) {
    return static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
}

std::vector<uint8_t> Samples16(size_t n, int16_t v) {
    std::vector<uint8_t> b(2 * n);
    for (size_t i = 0; i < n; ++i) {
        b[2 * i] = static_cast<uint8_t>(v);
        b[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    }
    return b;
}

// 16-bit mono at 2000 B/s: one sample per ms; a 4 ms fade is 8 bytes.
TEST(Envelope, SixteenBitFadesCutTowardsZero) {
    const SWaveFormat fmt = Shaped(2000, 2, ESampleType::Pcm16);
    struct {
        int16_t s;
        int16_t fadeIn[4];
        int16_t fadeOut[4];
    } const cases[] = {
        {-32768, {0, -8192, -16384, -24576}, {-32768, -24576, -16384, -8192}},
        {3, {0, 0, 1, 2}, {3, 2, 1, 0}},
        {-3, {0, 0, -1, -2}, {-3, -2, -1, 0}},
        {32767, {0, 8191, 16383, 24575}, {32767, 24575, 16383, 8191}},
    };
    for (const auto& c : cases) {
        const SCutTimes times{0, 50, 0, 4, 4, 0};
        SEnvelopeRun run = RunBlock(times, fmt, Samples16(50, c.s));
        EXPECT_EQ(run.nEnd, 100);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(Sample16(run.block, k), c.fadeIn[k]) << c.s << " fade-in " << k;
            EXPECT_EQ(Sample16(run.block, 46 + k), c.fadeOut[k]) << c.s << " fade-out " << k;
        }
    }
}

TEST(Envelope, ZonesFollowInOrderInsideTheWindow) {
    // from 10, head blank 5, fade-in 5, fade-out 5, tail blank 5, length 40:
    // 10..15 blank, 15..20 fade-in, 20..40 middle, 40..45 fade-out, 45..50 blank.
    const SWaveFormat fmt = Shaped(1000, 1, ESampleType::Pcm8);
    const SCutTimes times{10, 40, 5, 5, 5, 5};
    SEnvelopeRun run = RunBlock(times, fmt, std::vector<uint8_t>(64, 200));
    EXPECT_EQ(run.nFirst, 10);
    EXPECT_EQ(run.nEnd, 50);
    EXPECT_EQ(run.block[9], 200);   // before the window: untouched
    EXPECT_EQ(run.block[10], 128);  // head blank
    EXPECT_EQ(run.block[14], 128);
    EXPECT_EQ(run.block[15], 128);  // first fade-in byte: gain 0
    EXPECT_EQ(run.block[16], 128 + 72 / 5);
    EXPECT_EQ(run.block[20], 200);  // middle
    EXPECT_EQ(run.block[39], 200);
    EXPECT_EQ(run.block[40], 200);  // first fade-out byte: gain 1
    EXPECT_EQ(run.block[44], 128 + 72 / 5);
    EXPECT_EQ(run.block[45], 128);  // tail blank
    EXPECT_EQ(run.block[49], 128);
    EXPECT_EQ(run.block[50], 200);  // past the end: walked no further
}

TEST(Envelope, WithoutHeadBlankOrFadeInTheOtherZoneStartsTheWindow) {
    const SWaveFormat fmt = Shaped(1000, 1, ESampleType::Pcm8);
    const SCutTimes fadeOnly{0, 20, 0, 4, 0, 0};
    EXPECT_EQ(RunBlock(fadeOnly, fmt, std::vector<uint8_t>(20, 0)).block[0], 128);

    const SCutTimes blankOnly{0, 20, 3, 0, 0, 0};
    SEnvelopeRun run = RunBlock(blankOnly, fmt, std::vector<uint8_t>(20, 7));
    EXPECT_EQ(run.block[2], 128);
    EXPECT_EQ(run.block[3], 7);  // straight into the middle
}

// A window from byte 1124 to 2348: block by block, where does each start and end?
TEST(Envelope, BlocksReportTheirPartOfTheWindow) {
    const SWaveFormat fmt = Shaped(1000, 1, ESampleType::Pcm8);
    CEnvelope envelope = EnvelopeOf({1124, 1224, 0, 0, 0, 0}, fmt);
    struct {
        int nCount, nEnd, nFirst;
    } const blocks[] = {
        {1024, 1024, 1024},  // wholly before the window
        {1024, 1024, 100},   // the window starts at byte 100 and goes on
        {1024, 300, 0},      // and ends at byte 300 of the third
        {1024, 0, 1024},     // at or past the end: nothing
    };
    for (const auto& b : blocks) {
        std::vector<uint8_t> block(static_cast<size_t>(b.nCount), 1);
        int nFirst = -1;
        EXPECT_EQ(envelope.Apply(block.data(), b.nCount, nFirst), b.nEnd);
        EXPECT_EQ(nFirst, b.nFirst);
    }
}

TEST(Envelope, EmptyWindowsWalkNothing) {
    int nFirst = -1;
    std::vector<uint8_t> block(1024, 9);
    const SCutTimes zeroLength{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EnvelopeOf(zeroLength, Shaped(1000, 1, ESampleType::Pcm8)).Apply(block.data(), 1024, nFirst), 0);
    EXPECT_EQ(nFirst, 1024);

    // No bytes per second: every boundary is 0.
    const SCutTimes noRate{0, 5000, 0, 0, 0, 0};
    EXPECT_EQ(EnvelopeOf(noRate, Shaped(0, 2, ESampleType::Pcm16)).Apply(block.data(), 1024, nFirst), 0);
    EXPECT_EQ(nFirst, 1024);
    EXPECT_EQ(block, std::vector<uint8_t>(1024, 9));
}

TEST(Envelope, EightBitStereoFramesGetNeighbouringGains) {
    // 2000 B/s, block 2: a 2 ms fade is 4 bytes, two frames.
    const SWaveFormat fmt = Shaped(2000, 2, ESampleType::Pcm8);
    const SCutTimes times{0, 10, 0, 2, 2, 0};
    SEnvelopeRun run = RunBlock(times, fmt, std::vector<uint8_t>(20, 0));
    const uint8_t fadeIn[4] = {128, 96, 64, 32};    // gains 0, 1/4, 2/4, 3/4
    const uint8_t fadeOut[4] = {0, 32, 64, 96};     // gains 4/4, 3/4, 2/4, 1/4
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.block[i], fadeIn[i]);
        EXPECT_EQ(run.block[16 + i], fadeOut[i]);
    }
}

// Wider samples: blanks are silence, fades scale the real sample.
TEST(Envelope, WideAndFloatSamplesAreShapedAsWholeSamples) {
    struct {
        ESampleType type;
        std::vector<uint8_t> sample;    // one sample, little-endian
        std::vector<uint8_t> halfGain;  // the same at gain 1/2
    } const cases[] = {
        {ESampleType::Pcm24, {0x01, 0x00, 0x80}, {0x01, 0x00, 0xC0}},  // -8388607 -> -4194303
        {ESampleType::Pcm32, {0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0x3F}},
        {ESampleType::Float32, {0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x00, 0x3F}},  // 1.0f -> 0.5f
        {ESampleType::Float64, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
    };
    for (const auto& c : cases) {
        const auto nSize = static_cast<uint16_t>(c.sample.size());
        // One sample per ms; fade-in of 2 samples, then head blank tested separately.
        const SWaveFormat fmt = Shaped(1000u * nSize, nSize, c.type);
        std::vector<uint8_t> block;
        for (int i = 0; i < 8; ++i)
            block.insert(block.end(), c.sample.begin(), c.sample.end());
        const SCutTimes times{0, 8, 1, 2, 0, 1};
        SEnvelopeRun run = RunBlock(times, fmt, block);
        auto at = [&](int i) {
            return std::vector<uint8_t>(run.block.begin() + i * nSize, run.block.begin() + (i + 1) * nSize);
        };
        EXPECT_EQ(at(0), std::vector<uint8_t>(nSize, 0)) << "head blank, size " << nSize;
        EXPECT_EQ(at(1), std::vector<uint8_t>(nSize, 0)) << "fade-in gain 0, size " << nSize;
        EXPECT_EQ(at(2), c.halfGain) << "fade-in gain 1/2, size " << nSize;
        EXPECT_EQ(at(3), c.sample) << "middle, size " << nSize;
        EXPECT_EQ(at(7), std::vector<uint8_t>(nSize, 0)) << "tail blank, size " << nSize;
        EXPECT_EQ(run.nEnd, 8 * nSize);
    }
}

TEST(Envelope, ALoneTrailingByteIsNeverReadPast) {
    // A damaged 16-bit source ends on an odd byte inside the fade-in.
    const SWaveFormat fmt = Shaped(2000, 2, ESampleType::Pcm16);
    const SCutTimes times{0, 20, 0, 10, 0, 0};
    std::vector<uint8_t> block(5, 0x7F);
    int nFirst = -1;
    EXPECT_EQ(EnvelopeOf(times, fmt).Apply(block.data(), 5, nFirst), 5);
    EXPECT_EQ(nFirst, 0);
    EXPECT_EQ(block[4], 0);  // half a sample cannot be scaled: silence
}

}  // namespace
