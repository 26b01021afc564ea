// SPDX-License-Identifier: MIT
#include "settings/CutParams.h"

namespace {
uint32_t Ms(int32_t nMin, int32_t nSec, int32_t nMs) {
    return static_cast<uint32_t>(nMin) * 60000u + static_cast<uint32_t>(nSec) * 1000u + static_cast<uint32_t>(nMs);
}
}  // namespace

SCutTimes ComputeCutTimes(const CutParamBlock& p) {
    SCutTimes t;
    t.dwFrom = Ms(p.nFromMin, p.nFromSec, p.nFromMs);
    t.dwLength = Ms(p.nLengthMin, p.nLengthSec, p.nLengthMs);
    t.dwHeadBlank = Ms(0, p.nHeadBlankSec, p.nHeadBlankMs);
    t.dwFadeIn = Ms(0, p.nFadeInSec, p.nFadeInMs);
    t.dwFadeOut = Ms(0, p.nFadeOutSec, p.nFadeOutMs);
    t.dwTailBlank = Ms(0, p.nTailBlankSec, p.nTailBlankMs);
    return t;
}
