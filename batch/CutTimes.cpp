/*
 * Sums the host's unit fields into one millisecond count per time, and leaves the test of the
 * zones against the length to CWaveClipper.
 */
#include "batch/CutTimes.h"

#include "batch/BatchHost.h"
#include "engine/WaveClipper.h"

namespace {
// Negative units work through wrapping: 1 s and -200 ms give 800. A sum beyond 32 bits wraps too.
uint32_t Ms(int32_t nMin, int32_t nSec, int32_t nMs) {
    return static_cast<uint32_t>(nMin) * 60000u + static_cast<uint32_t>(nSec) * 1000u + static_cast<uint32_t>(nMs);
}
}  // namespace

SCutTimes ComputeCutTimes(const CBatchHost& host) {
    SCutTimes t;
    t.dwFrom = Ms(host.m_nFromMin, host.m_nFromSec, host.m_nFromMs);
    t.dwLength = Ms(host.m_nLengthMin, host.m_nLengthSec, host.m_nLengthMs);
    t.dwHeadBlank = Ms(0, host.m_nHeadBlankSec, host.m_nHeadBlankMs);
    t.dwFadeIn = Ms(0, host.m_nFadeInSec, host.m_nFadeInMs);
    t.dwFadeOut = Ms(0, host.m_nFadeOutSec, host.m_nFadeOutMs);
    t.dwTailBlank = Ms(0, host.m_nTailBlankSec, host.m_nTailBlankMs);
    return t;
}

bool IsLengthBelowZones(const SCutTimes& times) {
    // All five values are uint32_t, so the compiler would not notice a swapped pair.
    return CWaveClipper::IsLengthBelowZones(times.dwLength, times.dwFadeIn, times.dwHeadBlank, times.dwFadeOut,
                                            times.dwTailBlank);
}
