#pragma once
// The six times of a cut in milliseconds, as the clipper takes them.

#include <cstdint>

class CBatchHost;

struct SCutTimes {
    uint32_t dwFrom = 0;
    uint32_t dwFadeIn = 0;
    uint32_t dwHeadBlank = 0;
    uint32_t dwLength = 0;
    uint32_t dwFadeOut = 0;
    uint32_t dwTailBlank = 0;
};

// Adds up the host's fourteen unit values (minutes, seconds, milliseconds) in
// unsigned 32-bit arithmetic.
SCutTimes ComputeCutTimes(const CBatchHost& host);

// True when the four zones together are longer than the length. The sum is
// taken without wrapping, so huge zones cannot pass as short ones.
bool IsLengthBelowZones(const SCutTimes& times);
