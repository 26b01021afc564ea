// Long fades walked in blocks of every length: each sample gets the gain of its
// own position, whatever block it lies in and however its neighbours are grouped.

#include "engine/WaveClipper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Mono, one sample per ms: fade-in 37 samples, middle 5, fade-out 41.
constexpr uint32_t kFadeIn = 37, kMiddle = 5, kFadeOut = 41;
constexpr uint32_t kSamples = kFadeIn + kMiddle + kFadeOut;

struct SType {
    ESampleType type;
    int nSize;
};

// A sample of the type, different for every index, both signs, never silence.
std::vector<uint8_t> SampleBytes(const SType& t, uint32_t j) {
    const int32_t v = static_cast<int32_t>((j * 7919u) % 2001u) - 1000;  // -1000..1000
    std::vector<uint8_t> b(t.nSize);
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
            b[i] = static_cast<uint8_t>(static_cast<uint32_t>(s) >> (8 * i));
    }
    }
    return b;
}

// The sample at gain k / L, worked out on its own.
std::vector<uint8_t> Faded(const SType& t, std::vector<uint8_t> b, uint64_t k, uint64_t L) {
    const double g = static_cast<double>(k) / static_cast<double>(L);
    switch (t.type) {
    case ESampleType::Pcm8:
        b[0] = static_cast<uint8_t>(b[0] >= 128 ? 128 + k * (b[0] - 128u) / L : 128 - k * (128u - b[0]) / L);
        break;
    case ESampleType::Float32: {
        float f;
        std::memcpy(&f, b.data(), 4);
        f = static_cast<float>(g * f);
        std::memcpy(b.data(), &f, 4);
        break;
    }
    case ESampleType::Float64: {
        double d;
        std::memcpy(&d, b.data(), 8);
        d *= g;
        std::memcpy(b.data(), &d, 8);
        break;
    }
    default: {
        uint32_t u = 0;
        for (int i = 0; i < t.nSize; ++i)
            u |= static_cast<uint32_t>(b[i]) << (8 * i);
        const int nShift = 32 - 8 * t.nSize;
        const int32_t s = static_cast<int32_t>(u << nShift) >> nShift;
        const auto r = static_cast<uint32_t>(static_cast<int32_t>(g * s));
        for (int i = 0; i < t.nSize; ++i)
            b[i] = static_cast<uint8_t>(r >> (8 * i));
    }
    }
    return b;
}

TEST(Fades, EverySampleGetsTheGainOfItsOwnPosition) {
    const SType types[] = {{ESampleType::Pcm8, 1},    {ESampleType::Pcm16, 2},   {ESampleType::Pcm24, 3},
                           {ESampleType::Pcm32, 4},   {ESampleType::Float32, 4}, {ESampleType::Float64, 8}};
    // Samples per block, taken in turn: odd and even runs, single samples.
    const std::vector<std::vector<uint32_t>> splits = {{kSamples}, {1}, {2}, {3, 2, 5, 1, 8, 13}, {16, 7}};
    for (const SType& t : types) {
        const auto nSize = static_cast<uint64_t>(t.nSize);
        SWaveFormat fmt;
        fmt.rec.nAvgBytesPerSec = 1000u * t.nSize;
        fmt.rec.nBlockAlign = static_cast<uint16_t>(t.nSize);
        fmt.rec.wBitsPerSample = static_cast<uint16_t>(t.type == ESampleType::Pcm8 ? 8 : 8 * t.nSize);
        fmt.type = t.type;

        std::vector<uint8_t> source, expected;
        for (uint32_t j = 0; j < kSamples; ++j) {
            const std::vector<uint8_t> s = SampleBytes(t, j);
            const uint64_t p = j * nSize;
            std::vector<uint8_t> e = s;
            if (j < kFadeIn)
                e = Faded(t, s, p, kFadeIn * nSize);
            else if (j >= kFadeIn + kMiddle)
                e = Faded(t, s, kSamples * nSize - p, kFadeOut * nSize);
            source.insert(source.end(), s.begin(), s.end());
            expected.insert(expected.end(), e.begin(), e.end());
        }

        for (const auto& split : splits) {
            CWaveClipper clip;
            ASSERT_EQ(clip.SetTimes({0, kSamples, 0, kFadeIn, kFadeOut, 0}), 0);
            std::vector<uint8_t> out = source;
            size_t nAt = 0;
            for (size_t i = 0; nAt < out.size(); ++i) {
                const auto nBytes = static_cast<int>(std::min<size_t>(split[i % split.size()] * nSize, out.size() - nAt));
                int nFirst = -1;
                ASSERT_EQ(clip.ApplyEnvelope(out.data() + nAt, nBytes, fmt, nFirst), nBytes);
                EXPECT_EQ(nFirst, 0);
                nAt += static_cast<size_t>(nBytes);
            }
            for (uint32_t j = 0; j < kSamples; ++j) {
                const auto at = static_cast<std::ptrdiff_t>(j * nSize);
                EXPECT_EQ(std::vector<uint8_t>(out.begin() + at, out.begin() + at + t.nSize),
                          std::vector<uint8_t>(expected.begin() + at, expected.begin() + at + t.nSize))
                    << "sample size " << t.nSize << ", sample " << j << ", first block of "
                    << split.front() << " samples";
            }
        }
    }
}

}  // namespace
