// SPDX-License-Identifier: MIT
#pragma once
// The six times of a cut in milliseconds: the one form in which times travel
// between the batch, the clipper, the tools and the tests.

#include <cstdint>

// In the order the user sets them and the segment follows them: where it
// starts, how long it is, then the four zones that lie inside that length.
struct SCutTimes {
    uint32_t dwFrom = 0;       // start of the segment in the source
    uint32_t dwLength = 0;     // new wave length
    uint32_t dwHeadBlank = 0;  // silence at its start
    uint32_t dwFadeIn = 0;     // fade-in after the head blank
    uint32_t dwFadeOut = 0;    // fade-out before the tail blank
    uint32_t dwTailBlank = 0;  // silence at its end
};

inline bool operator==(const SCutTimes& a, const SCutTimes& b) {
    return a.dwFrom == b.dwFrom && a.dwLength == b.dwLength && a.dwHeadBlank == b.dwHeadBlank &&
           a.dwFadeIn == b.dwFadeIn && a.dwFadeOut == b.dwFadeOut && a.dwTailBlank == b.dwTailBlank;
}
inline bool operator!=(const SCutTimes& a, const SCutTimes& b) { return !(a == b); }

// True when the four zones together are longer than the length. The sum is
// taken without wrapping, so huge zones cannot pass as short ones; a length
// equal to the zones leaves an empty middle and passes.
inline bool IsLengthBelowZones(const SCutTimes& t) {
    return t.dwLength < uint64_t{t.dwHeadBlank} + t.dwFadeIn + t.dwFadeOut + t.dwTailBlank;
}
