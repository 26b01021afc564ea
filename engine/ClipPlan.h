// SPDX-License-Identifier: MIT
#pragma once
// The clip plan: the six times of a cut as byte boundaries in one source's
// sample data, computed once per cut.

#include "engine/CutTimes.h"
#include "engine/WaveFormat.h"

#include <cstdint>

// Offsets in the source's sample data, counted from the first byte of its
// "data" chunk. The zones follow each other from dwStart: head blank up to
// dwHeadEnd, fade-in up to dwFadeInEnd, the untouched middle up to
// dwSustainEnd, fade-out up to dwFadeOutEnd, tail blank up to dwTailEnd.
// The seven boundaries keep the names the cut is known by, though they hold
// 64 bits, as m_dwPos does; the other offsets of the core take qw.
struct SClipPlan {
    uint64_t dwStart = 0;       // start of the window = start of the head blank
    uint64_t dwHeadEnd = 0;
    uint64_t dwFadeInEnd = 0;
    uint64_t dwSustainEnd = 0;
    uint64_t dwFadeOutEnd = 0;
    uint64_t dwTailEnd = 0;
    uint64_t dwWindow = 0;      // length of the window
    // Where the segment's bytes end: the window's end or the tail blank's,
    // whichever comes first. Each time is raised to whole frames on its own,
    // so the zones may add up to a few frames more or less than the window.
    uint64_t qwEnd = 0;
};

// Bytes of sample data in ms: nAvgBytesPerSec × ms × 0.001 in double
// precision, cut towards zero, then raised to a whole block.
uint64_t MsToBytes(const WAVEFORMATEX& fmt, uint32_t dwMs);

// The plan of times that passed IsLengthBelowZones. The middle is converted
// as one time (the length less the four zones), not as the window's bytes
// less the zones' bytes.
SClipPlan MakeClipPlan(const SCutTimes& times, const WAVEFORMATEX& fmt);
