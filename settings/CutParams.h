// SPDX-License-Identifier: MIT
#pragma once
// The fifteen values of one set of times and the replace flag, in the order in
// which the settings file holds them, and the one way from them to the six
// times in milliseconds that the rest of the core works with.

#include "engine/CutTimes.h"

#include <cstddef>
#include <cstdint>

struct CutParamBlock {
    int32_t nFromMin = 0;
    int32_t nFromSec = 0;
    int32_t nFromMs = 0;
    int32_t nLengthMin = 1;
    int32_t nLengthSec = 30;
    int32_t nLengthMs = 0;
    int32_t nHeadBlankSec = 0;
    int32_t nHeadBlankMs = 0;
    int32_t nFadeInSec = 0;
    int32_t nFadeInMs = 0;
    int32_t nFadeOutSec = 4;
    int32_t nFadeOutMs = 0;
    int32_t nTailBlankSec = 1;
    int32_t nTailBlankMs = 0;
    int32_t nReplace = 0;  // 0 off, -1 on; any other non-zero value also means on
};

inline constexpr size_t kCutParamCount = 15;

// The fields by index, for code that walks them in file order.
inline constexpr int32_t CutParamBlock::*kCutParamFields[kCutParamCount] = {
    &CutParamBlock::nFromMin,      &CutParamBlock::nFromSec,      &CutParamBlock::nFromMs,
    &CutParamBlock::nLengthMin,    &CutParamBlock::nLengthSec,    &CutParamBlock::nLengthMs,
    &CutParamBlock::nHeadBlankSec, &CutParamBlock::nHeadBlankMs,  &CutParamBlock::nFadeInSec,
    &CutParamBlock::nFadeInMs,     &CutParamBlock::nFadeOutSec,   &CutParamBlock::nFadeOutMs,
    &CutParamBlock::nTailBlankSec, &CutParamBlock::nTailBlankMs,  &CutParamBlock::nReplace,
};

// The value the replace flag is stored with when it is on.
inline constexpr int32_t kReplaceOn = -1;

inline bool IsReplaceOn(const CutParamBlock& params) { return params.nReplace != 0; }

inline bool operator==(const CutParamBlock& a, const CutParamBlock& b) {
    for (auto field : kCutParamFields) {
        if (a.*field != b.*field)
            return false;
    }
    return true;
}
inline bool operator!=(const CutParamBlock& a, const CutParamBlock& b) { return !(a == b); }

// Adds up the block's fourteen time values (minutes, seconds, milliseconds)
// in unsigned 32-bit arithmetic; units do not carry, so 75 seconds are simply
// 75 seconds. The replace flag is not read.
SCutTimes ComputeCutTimes(const CutParamBlock& params);
