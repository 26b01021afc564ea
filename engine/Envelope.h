// SPDX-License-Identifier: MIT
#pragma once
// The envelope: the sample data of one cut shaped block by block, in file
// order, by the zones of its plan; and the shaping of runs of sample bytes
// that it is made of: silence, and linear fades of every sample type.

#include "engine/ClipPlan.h"
#include "engine/WaveFormat.h"

#include <cstddef>
#include <cstdint>

// Sets bytes [nBegin, nEnd) of the block to silence.
void ShapeBlank(uint8_t* pBlock, size_t nBegin, size_t nEnd, ESampleType type);

// A linear fade over the zone [qwZoneStart, qwZoneEnd) of the sample data.
// The gain of a sample at position p is k / L, with L the zone's length and k
// its distance from the zone's start (fade-in) or to the zone's end (fade-out).
struct SFade {
    uint64_t qwZoneStart;
    uint64_t qwZoneEnd;
    bool bIn;
};

// Fades the samples that start at bytes [nBegin, nEnd) of a block whose byte 0
// lies at position qwPos0 of the sample data. nCount is the block's valid length:
// a sample cut short by it (only a damaged file has one) becomes silence.
void ShapeFade(uint8_t* pBlock, size_t nBegin, size_t nEnd, size_t nCount, uint64_t qwPos0,
               ESampleType type, const SFade& fade);

// Walks one cut's sample data from its first byte on.
class CEnvelope {
public:
    CEnvelope(const SClipPlan& plan, const SWaveFormat& fmt);

    // Shapes nCount bytes in place: the next block in file order. Returns the
    // end of the block's part of the segment; nFirst is its start (nCount when
    // no byte of the block lies in the segment). A return below nCount means
    // the segment has ended.
    int Apply(uint8_t* pBlock, int nCount, int& nFirst);

    // Steps over n bytes without looking at them: bytes it would leave as
    // they are, before the window or inside the middle, or bytes a reader of
    // only part of the segment (the preview of its two ends) does not want.
    void Pass(uint64_t n) { m_dwPos += n; }

    // Offset of the next byte the envelope will look at.
    uint64_t Pos() const { return m_dwPos; }

private:
    // Index in a block of nCount bytes at Pos() of the first sample at or past qwBoundary.
    uint64_t IndexOf(uint64_t qwBoundary, uint64_t nCount) const;
    // Blanks and fades the block's samples up to index iEnd, zone by zone.
    void ShapeZones(uint8_t* pBlock, uint64_t nCount, uint64_t iEnd) const;

    SClipPlan m_plan;
    SWaveFormat m_fmt;
    uint64_t m_nItem;  // bytes of a sample, 1 for a type without one
    uint64_t m_dwPos = 0;
};
