#pragma once
// Shaping runs of sample bytes: silence, and linear fades of every sample type.

#include "engine/WaveFormat.h"

#include <cstddef>
#include <cstdint>

// Sets bytes [nBegin, nEnd) of the block to silence.
void ShapeBlank(uint8_t* pBlock, size_t nBegin, size_t nEnd, ESampleType type);

// A linear fade over the zone [dwZoneStart, dwZoneEnd) of the sample data.
// The gain of a sample at position p is k / L, with L the zone's length and k
// its distance from the zone's start (fade-in) or to the zone's end (fade-out).
struct SFade {
    uint64_t dwZoneStart;
    uint64_t dwZoneEnd;
    bool bIn;
};

// Fades the samples that start at bytes [nBegin, nEnd) of a block whose byte 0
// lies at position dwPos0 of the sample data. nCount is the block's valid length:
// a sample cut short by it (only a damaged file has one) becomes silence.
void ShapeFade(uint8_t* pBlock, size_t nBegin, size_t nEnd, size_t nCount, uint64_t dwPos0,
               ESampleType type, const SFade& fade);
