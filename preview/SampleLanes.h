// SPDX-License-Identifier: MIT
#pragma once
// The lanes a picture of a source draws: one per channel up to kMaxLanes, or
// for more channels one lane of their mix; and sample values as the picture
// scales them, full scale at -1 and 1.

#include "engine/WaveFormat.h"
#include "platform/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr int kMaxLanes = 8;

struct SLaneLayout {
    ESampleType type = ESampleType::Unsupported;
    size_t nFrameBytes = 0;  // the format's block alignment
    size_t nSampleBytes = 0;
    int nChannels = 0;       // the channels whose samples lie whole inside a frame
    int nLanes = 0;          // nChannels, or 1 for the mix of more than kMaxLanes
    bool bMixed = false;
};

SLaneLayout LaneLayoutOf(const SWaveFormat& fmt);

// One sample at p, scaled to full scale 1.
template <ESampleType T>
inline float LoadScaled(const uint8_t* p) {
    if constexpr (T == ESampleType::Pcm8) {
        return (static_cast<float>(*p) - 128.0f) * (1.0f / 128);
    } else if constexpr (T == ESampleType::Pcm16) {
        return static_cast<float>(static_cast<int16_t>(LoadLe<2>(p))) * (1.0f / 32768);
    } else if constexpr (T == ESampleType::Pcm24) {
        return static_cast<float>(static_cast<int32_t>(LoadLe<3>(p) << 8) >> 8) * (1.0f / 8388608);
    } else if constexpr (T == ESampleType::Pcm32) {
        return static_cast<float>(static_cast<int32_t>(LoadLe<4>(p))) * (1.0f / 2147483648.0f);
    } else if constexpr (T == ESampleType::Float32) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    } else {
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
}

// The value of one lane of the frame at pFrame.
template <ESampleType T>
inline float LaneValue(const uint8_t* pFrame, const SLaneLayout& lanes, int nLane) {
    if (!lanes.bMixed)
        return LoadScaled<T>(pFrame + static_cast<size_t>(nLane) * lanes.nSampleBytes);
    float fSum = 0;
    for (int ch = 0; ch < lanes.nChannels; ++ch)
        fSum += LoadScaled<T>(pFrame + static_cast<size_t>(ch) * lanes.nSampleBytes);
    return fSum / static_cast<float>(lanes.nChannels);
}

// Calls f with the sample type as a compile-time constant; nothing for an
// unsupported one.
template <class F>
void WithSampleType(ESampleType type, F&& f) {
    using E = ESampleType;
    switch (type) {
    case E::Pcm8: f(std::integral_constant<E, E::Pcm8>{}); break;
    case E::Pcm16: f(std::integral_constant<E, E::Pcm16>{}); break;
    case E::Pcm24: f(std::integral_constant<E, E::Pcm24>{}); break;
    case E::Pcm32: f(std::integral_constant<E, E::Pcm32>{}); break;
    case E::Float32: f(std::integral_constant<E, E::Float32>{}); break;
    case E::Float64: f(std::integral_constant<E, E::Float64>{}); break;
    case E::Unsupported: break;
    }
}
