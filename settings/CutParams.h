// SPDX-License-Identifier: MIT
#pragma once
// The unit values of one set of times and the replace flag, in the order in
// which the settings file holds them, and the one way from them to the six
// times in milliseconds that the rest of the core works with.

#include "engine/CutTimes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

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

// The units a time is set in.
enum ETimeUnit : size_t { kMinutes, kSeconds, kMilliseconds, kTimeUnitCount };
// The milliseconds in one of each unit.
inline constexpr uint32_t kMsPerUnit[kTimeUnitCount] = {60000u, 1000u, 1u};

// One unit value of the block: its field, the time it adds to, and its unit.
struct STimeField {
    int32_t CutParamBlock::*pField;
    uint32_t SCutTimes::*pTime;
    ETimeUnit eUnit;
};

// The block's unit values in file order, each time's units from the largest
// down: the one list of them. The file's fields, the six times and the
// window's up-down controls are all made from it.
inline constexpr STimeField kTimeFields[] = {
    {&CutParamBlock::nFromMin, &SCutTimes::dwFrom, kMinutes},
    {&CutParamBlock::nFromSec, &SCutTimes::dwFrom, kSeconds},
    {&CutParamBlock::nFromMs, &SCutTimes::dwFrom, kMilliseconds},
    {&CutParamBlock::nLengthMin, &SCutTimes::dwLength, kMinutes},
    {&CutParamBlock::nLengthSec, &SCutTimes::dwLength, kSeconds},
    {&CutParamBlock::nLengthMs, &SCutTimes::dwLength, kMilliseconds},
    {&CutParamBlock::nHeadBlankSec, &SCutTimes::dwHeadBlank, kSeconds},
    {&CutParamBlock::nHeadBlankMs, &SCutTimes::dwHeadBlank, kMilliseconds},
    {&CutParamBlock::nFadeInSec, &SCutTimes::dwFadeIn, kSeconds},
    {&CutParamBlock::nFadeInMs, &SCutTimes::dwFadeIn, kMilliseconds},
    {&CutParamBlock::nFadeOutSec, &SCutTimes::dwFadeOut, kSeconds},
    {&CutParamBlock::nFadeOutMs, &SCutTimes::dwFadeOut, kMilliseconds},
    {&CutParamBlock::nTailBlankSec, &SCutTimes::dwTailBlank, kSeconds},
    {&CutParamBlock::nTailBlankMs, &SCutTimes::dwTailBlank, kMilliseconds},
};
inline constexpr size_t kTimeFieldCount = std::size(kTimeFields);

// Every field by index, for code that walks them in file order: the unit
// values, then the replace flag.
inline constexpr auto kCutParamFields = [] {
    std::array<int32_t CutParamBlock::*, kTimeFieldCount + 1> fields{};
    for (size_t i = 0; i < kTimeFieldCount; ++i)
        fields[i] = kTimeFields[i].pField;
    fields[kTimeFieldCount] = &CutParamBlock::nReplace;
    return fields;
}();
inline constexpr size_t kCutParamCount = kCutParamFields.size();
static_assert(sizeof(CutParamBlock) == kCutParamCount * sizeof(int32_t), "every field of the block is listed");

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

// Adds up the block's unit values (minutes, seconds, milliseconds) into the
// six times in unsigned 32-bit arithmetic; units do not carry, so 75 seconds
// are simply 75 seconds. The replace flag is not read.
SCutTimes ComputeCutTimes(const CutParamBlock& params);
