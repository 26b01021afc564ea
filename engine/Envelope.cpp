#include "engine/Envelope.h"

#include <cmath>
#include <cstring>

namespace {

int32_t LoadInt(const uint8_t* p, int nBytes) {
    uint32_t u = 0;
    for (int i = 0; i < nBytes; ++i)
        u |= static_cast<uint32_t>(p[i]) << (8 * i);
    const int nShift = 32 - 8 * nBytes;  // sign-extend from the sample's width
    return static_cast<int32_t>(u << nShift) >> nShift;
}

void StoreInt(uint8_t* p, int nBytes, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < nBytes; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// 8-bit samples: the distance from 128, scaled in integers and cut towards 128.
uint8_t Fade8(uint8_t s, uint64_t k, uint64_t L) {
    if (s >= 128)
        return static_cast<uint8_t>(128 + k * (s - 128u) / L);
    return static_cast<uint8_t>(128 - k * (128u - s) / L);
}

// Integer samples: gain × s in double precision, cut towards zero; the result
// never leaves the range of s.
void FadeInt(uint8_t* p, int nBytes, double dGain) {
    const double d = dGain * static_cast<double>(LoadInt(p, nBytes));
    StoreInt(p, nBytes, static_cast<int32_t>(d));
}

void FadeFloat32(uint8_t* p, double dGain) {
    float f;
    std::memcpy(&f, p, 4);
    f = static_cast<float>(dGain * static_cast<double>(f));
    std::memcpy(p, &f, 4);
}

void FadeFloat64(uint8_t* p, double dGain) {
    double d;
    std::memcpy(&d, p, 8);
    d = dGain * d;
    std::memcpy(p, &d, 8);
}

}  // namespace

void ShapeBlank(uint8_t* pBlock, size_t nBegin, size_t nEnd, ESampleType type) {
    if (nBegin < nEnd)
        std::memset(pBlock + nBegin, type == ESampleType::Pcm8 ? 128 : 0, nEnd - nBegin);
}

void ShapeFade(uint8_t* pBlock, size_t nBegin, size_t nEnd, size_t nCount, uint64_t dwPos0,
               ESampleType type, const SFade& fade) {
    const size_t nSize = static_cast<size_t>(SampleSize(type));
    const uint64_t L = fade.dwZoneEnd - fade.dwZoneStart;
    for (size_t i = nBegin; i < nEnd; i += nSize) {
        const uint64_t p = dwPos0 + i;
        const uint64_t k = fade.bIn ? p - fade.dwZoneStart : fade.dwZoneEnd - p;
        uint8_t* pSample = pBlock + i;
        if (i + nSize > nCount) {
            ShapeBlank(pBlock, i, nCount, type);
            break;
        }
        if (type == ESampleType::Pcm8) {
            *pSample = Fade8(*pSample, k, L);
            continue;
        }
        const double dGain = static_cast<double>(k) / static_cast<double>(L);
        switch (type) {
        case ESampleType::Pcm16: FadeInt(pSample, 2, dGain); break;
        case ESampleType::Pcm24: FadeInt(pSample, 3, dGain); break;
        case ESampleType::Pcm32: FadeInt(pSample, 4, dGain); break;
        case ESampleType::Float32: FadeFloat32(pSample, dGain); break;
        case ESampleType::Float64: FadeFloat64(pSample, dGain); break;
        default: break;
        }
    }
}
