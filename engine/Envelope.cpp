// SPDX-License-Identifier: MIT
#include "engine/Envelope.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

template <int nBytes>
int32_t LoadInt(const uint8_t* p) {
    constexpr int nShift = 32 - 8 * nBytes;  // sign-extend from the sample's width
    return static_cast<int32_t>(LoadLe<nBytes>(p) << nShift) >> nShift;
}

template <int nBytes>
void StoreInt(uint8_t* p, int32_t v) {
    StoreLe<nBytes>(p, static_cast<uint32_t>(v));
}

// 8-bit samples: the distance from 128, scaled in integers and cut towards 128.
uint8_t Fade8(uint8_t s, uint64_t k, uint64_t L) {
    if (s >= 128)
        return static_cast<uint8_t>(128 + k * (s - 128u) / L);
    return static_cast<uint8_t>(128 - k * (128u - s) / L);
}

// Integer samples: gain × s in double precision, cut towards zero; the result
// never leaves the range of s.
template <int nBytes>
void FadeInt(uint8_t* p, double dGain) {
    const double d = dGain * static_cast<double>(LoadInt<nBytes>(p));
    StoreInt<nBytes>(p, static_cast<int32_t>(d));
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

// The distance k of the sample at position p that a fade's gain k / L is taken from.
uint64_t FadeDistance(const SFade& fade, uint64_t p) {
    return fade.bIn ? p - fade.qwZoneStart : fade.qwZoneEnd - p;
}

void Fade8Samples(uint8_t* pBlock, size_t nBegin, size_t nSamples, uint64_t qwPos0, const SFade& fade) {
    const uint64_t L = fade.qwZoneEnd - fade.qwZoneStart;
    uint64_t k = FadeDistance(fade, qwPos0 + nBegin);
    for (uint8_t* p = pBlock + nBegin; p != pBlock + nBegin + nSamples; ++p) {
        *p = Fade8(*p, k, L);
        k = fade.bIn ? k + 1 : k - 1;
    }
}

// Two doubles, divided by one vector division where the processor has one.
using Double2 = double __attribute__((vector_size(16)));

// Fades by gain k / L in double precision. The divisions are what a fade
// costs, so two samples share one vector division: its quotients are the
// correctly rounded ones, the same as one by one. k and L are whole numbers far
// below 2^53, so they and their sums are exact as doubles.
template <int nSize, void (*fadeOne)(uint8_t*, double)>
void FadeByGain(uint8_t* pBlock, size_t nBegin, size_t nSamples, uint64_t qwPos0, const SFade& fade) {
    const auto L = static_cast<double>(fade.qwZoneEnd - fade.qwZoneStart);
    double k = static_cast<double>(FadeDistance(fade, qwPos0 + nBegin));
    const double dk = fade.bIn ? nSize : -nSize;
    const Double2 vL = {L, L};
    uint8_t* pSample = pBlock + nBegin;
    size_t j = 0;
    for (; j + 2 <= nSamples; j += 2, k += 2 * dk, pSample += 2 * nSize) {
        const Double2 vK = {k, k + dk};
        const Double2 vGain = vK / vL;
        fadeOne(pSample, vGain[0]);
        fadeOne(pSample + nSize, vGain[1]);
    }
    if (j < nSamples)
        fadeOne(pSample, k / L);
}

}  // namespace

void ShapeBlank(uint8_t* pBlock, size_t nBegin, size_t nEnd, ESampleType type) {
    if (nBegin < nEnd)
        std::memset(pBlock + nBegin, type == ESampleType::Pcm8 ? 128 : 0, nEnd - nBegin);
}

void ShapeFade(uint8_t* pBlock, size_t nBegin, size_t nEnd, size_t nCount, uint64_t qwPos0,
               ESampleType type, const SFade& fade) {
    const auto nSize = static_cast<size_t>(SampleSize(type));
    if (nSize == 0 || nBegin >= nEnd)
        return;
    const size_t nSamples = (nEnd - nBegin + nSize - 1) / nSize;  // those starting before nEnd
    const size_t nWhole = std::min(nSamples, (nCount - nBegin) / nSize);
    switch (type) {
    case ESampleType::Pcm8: Fade8Samples(pBlock, nBegin, nWhole, qwPos0, fade); break;
    case ESampleType::Pcm16: FadeByGain<2, FadeInt<2>>(pBlock, nBegin, nWhole, qwPos0, fade); break;
    case ESampleType::Pcm24: FadeByGain<3, FadeInt<3>>(pBlock, nBegin, nWhole, qwPos0, fade); break;
    case ESampleType::Pcm32: FadeByGain<4, FadeInt<4>>(pBlock, nBegin, nWhole, qwPos0, fade); break;
    case ESampleType::Float32: FadeByGain<4, FadeFloat32>(pBlock, nBegin, nWhole, qwPos0, fade); break;
    case ESampleType::Float64: FadeByGain<8, FadeFloat64>(pBlock, nBegin, nWhole, qwPos0, fade); break;
    default: return;
    }
    // A sample cut short by the block's end (only a damaged file has one) becomes silence.
    if (nWhole < nSamples)
        ShapeBlank(pBlock, nBegin + nWhole * nSize, nCount, type);
}

CEnvelope::CEnvelope(const SClipPlan& plan, const SWaveFormat& fmt)
    : m_plan(plan), m_fmt(fmt), m_nItem(static_cast<uint64_t>(std::max(1, SampleSize(fmt.type)))) {}

// A sample belongs to the zone its first byte lies in. Samples start at
// multiples of their size, so each boundary becomes the index in the block of
// the first sample at or past it, no further than the block's end.
uint64_t CEnvelope::IndexOf(uint64_t qwBoundary, uint64_t nCount) const {
    if (qwBoundary <= m_dwPos)
        return 0;
    return std::min((qwBoundary - m_dwPos + m_nItem - 1) / m_nItem * m_nItem, nCount);
}

void CEnvelope::ShapeZones(uint8_t* pBlock, uint64_t nCount, uint64_t iEnd) const {
    enum class EZone { Blank, FadeIn, Middle, FadeOut };
    const SClipPlan& p = m_plan;
    const struct {
        uint64_t qwBegin, qwEnd;
        EZone zone;
    } zones[] = {
        {p.dwStart, p.dwHeadEnd, EZone::Blank},
        {p.dwHeadEnd, p.dwFadeInEnd, EZone::FadeIn},
        {p.dwFadeInEnd, p.dwSustainEnd, EZone::Middle},
        {p.dwSustainEnd, p.dwFadeOutEnd, EZone::FadeOut},
        {p.dwFadeOutEnd, p.dwTailEnd, EZone::Blank},
    };
    for (const auto& z : zones) {
        const uint64_t iBegin = IndexOf(z.qwBegin, nCount);
        const uint64_t iZoneEnd = std::min(IndexOf(z.qwEnd, nCount), iEnd);
        if (iBegin >= iZoneEnd || z.zone == EZone::Middle)
            continue;
        if (z.zone == EZone::Blank)
            ShapeBlank(pBlock, iBegin, iZoneEnd, m_fmt.type);
        else
            ShapeFade(pBlock, iBegin, iZoneEnd, nCount, m_dwPos, m_fmt.type,
                      SFade{z.qwBegin, z.qwEnd, z.zone == EZone::FadeIn});
    }
}

int CEnvelope::Apply(uint8_t* pBlock, int nCount, int& nFirst) {
    nFirst = nCount;
    if (nCount <= 0)
        return 0;
    const auto count = static_cast<uint64_t>(nCount);
    const uint64_t iEnd = IndexOf(m_plan.qwEnd, count);
    const uint64_t iStart = IndexOf(m_plan.dwStart, count);
    if (iStart < iEnd)
        nFirst = static_cast<int>(iStart);
    ShapeZones(pBlock, count, iEnd);
    m_dwPos += iEnd;
    return static_cast<int>(iEnd);
}
