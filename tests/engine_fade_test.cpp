// SPDX-License-Identifier: MIT
// Fades of every sample type: hand-worked gains for each width, and long fades
// that come out the same however the data is split into blocks.

#include "engine/ClipPlan.h"
#include "engine/Envelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct SType {
    ESampleType type;
    int nSize;
};

// Mono, one sample per ms, so that times count samples.
SWaveFormat OneSamplePerMs(const SType& t) {
    SWaveFormat fmt;
    fmt.rec.nAvgBytesPerSec = 1000u * static_cast<uint32_t>(t.nSize);
    fmt.rec.nBlockAlign = static_cast<uint16_t>(t.nSize);
    fmt.rec.wBitsPerSample = static_cast<uint16_t>(8 * t.nSize);
    fmt.type = t.type;
    return fmt;
}

// Walks the bytes through a fresh envelope in blocks of the given numbers of
// samples, taken in turn.
Bytes Shaped(const SCutTimes& times, const SType& t, Bytes data, const std::vector<uint32_t>& split) {
    const SWaveFormat fmt = OneSamplePerMs(t);
    CEnvelope envelope(MakeClipPlan(times, fmt.rec), fmt);
    size_t nAt = 0;
    for (size_t i = 0; nAt < data.size(); ++i) {
        const auto nBytes = static_cast<int>(std::min<size_t>(split[i % split.size()] * t.nSize, data.size() - nAt));
        int nFirst = -1;
        EXPECT_EQ(envelope.Apply(data.data() + nAt, nBytes, nFirst), nBytes);
        EXPECT_EQ(nFirst, 0);
        nAt += static_cast<size_t>(nBytes);
    }
    return data;
}

// Fade-in over 4 samples, then at once fade-out over 4: the gains are 0, 1/4,
// 2/4, 3/4, then 1, 3/4, 2/4, 1/4. Each value below is worked out by hand:
// integers cut towards zero (8-bit: the distance from 128 cut towards 128).
TEST(Fades, HandWorkedGainsForEveryWidth) {
    struct SCase {
        SType t;
        Bytes silence, full, quarter, half, threeQuarters;
    };
    const SCase kCases[] = {
        {{ESampleType::Pcm8, 1}, {128}, {255}, {159}, {191}, {223}},
        {{ESampleType::Pcm16, 2}, {0, 0}, {0x00, 0x80}, {0x00, 0xE0}, {0x00, 0xC0}, {0x00, 0xA0}},
        // 8388607 -> 2097151, 4194303, 6291455
        {{ESampleType::Pcm24, 3}, {0, 0, 0}, {0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0x1F}, {0xFF, 0xFF, 0x3F},
         {0xFF, 0xFF, 0x5F}},
        {{ESampleType::Pcm32, 4}, {0, 0, 0, 0}, {0, 0, 0, 0x80}, {0, 0, 0, 0xE0}, {0, 0, 0, 0xC0}, {0, 0, 0, 0xA0}},
        // 1.0f -> 0.25f, 0.5f, 0.75f
        {{ESampleType::Float32, 4}, {0, 0, 0, 0}, {0, 0, 0x80, 0x3F}, {0, 0, 0x80, 0x3E}, {0, 0, 0x00, 0x3F},
         {0, 0, 0x40, 0x3F}},
        // 2.0 -> 0.5, 1.0, 1.5 (a negative one would fade in from -0.0)
        {{ESampleType::Float64, 8}, Bytes(8, 0), {0, 0, 0, 0, 0, 0, 0x00, 0x40}, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.t.nSize);
        Bytes data, want;
        for (int i = 0; i < 8; ++i)
            data.insert(data.end(), c.full.begin(), c.full.end());
        for (const Bytes* p : {&c.silence, &c.quarter, &c.half, &c.threeQuarters, &c.full, &c.threeQuarters,
                               &c.half, &c.quarter})
            want.insert(want.end(), p->begin(), p->end());
        EXPECT_EQ(Shaped({0, 8, 0, 4, 4, 0}, c.t, data, {8}), want);
    }
}

// A sample of the type, different for every index, both signs, never silence.
Bytes SampleBytes(const SType& t, uint32_t j) {
    const int32_t v = static_cast<int32_t>((j * 7919u) % 2001u) - 1000;  // -1000..1000
    Bytes b(static_cast<size_t>(t.nSize));
    switch (t.type) {
    case ESampleType::Pcm8: b[0] = static_cast<uint8_t>(128 + v / 8); break;
    case ESampleType::Float32: {
        const float f = static_cast<float>(v) / 1001.0f;
        std::memcpy(b.data(), &f, 4);
        break;
    }
    case ESampleType::Float64: {
        const double d = static_cast<double>(v) / 1001.0;
        std::memcpy(b.data(), &d, 8);
        break;
    }
    default: {
        const int32_t s = v * (1 << (8 * t.nSize - 11));  // spread over the sample's width
        for (int i = 0; i < t.nSize; ++i)
            b[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(s) >> (8 * i));
    }
    }
    return b;
}

// Each sample's gain comes from its own position, whatever block it lies in
// and however its neighbours are grouped (fades share divisions in pairs).
TEST(Fades, EveryBlockSplitGivesTheSameSamples) {
    constexpr uint32_t kFadeIn = 37, kMiddle = 5, kFadeOut = 41;
    constexpr uint32_t kSamples = kFadeIn + kMiddle + kFadeOut;
    const SCutTimes times{0, kSamples, 0, kFadeIn, kFadeOut, 0};
    const SType types[] = {{ESampleType::Pcm8, 1},  {ESampleType::Pcm16, 2},   {ESampleType::Pcm24, 3},
                           {ESampleType::Pcm32, 4}, {ESampleType::Float32, 4}, {ESampleType::Float64, 8}};
    const std::vector<std::vector<uint32_t>> splits = {{1}, {2}, {3, 2, 5, 1, 8, 13}, {16, 7}};
    for (const SType& t : types) {
        SCOPED_TRACE(t.nSize);
        Bytes source;
        for (uint32_t j = 0; j < kSamples; ++j) {
            const Bytes s = SampleBytes(t, j);
            source.insert(source.end(), s.begin(), s.end());
        }
        const Bytes whole = Shaped(times, t, source, {kSamples});
        const auto nSize = static_cast<size_t>(t.nSize);
        // The fades took hold and the middle did not.
        ASSERT_NE(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(nSize)), SampleBytes(t, 0));
        ASSERT_EQ(Bytes(whole.begin() + static_cast<std::ptrdiff_t>(kFadeIn * nSize),
                        whole.begin() + static_cast<std::ptrdiff_t>((kFadeIn + kMiddle) * nSize)),
                  Bytes(source.begin() + static_cast<std::ptrdiff_t>(kFadeIn * nSize),
                        source.begin() + static_cast<std::ptrdiff_t>((kFadeIn + kMiddle) * nSize)));
        for (const auto& split : splits)
            EXPECT_EQ(Shaped(times, t, source, split), whole) << "first block of " << split.front() << " samples";
    }
}

}  // namespace
