// SPDX-License-Identifier: MIT
#pragma once
// The six handles of a cut over the picture of its source: the segment's two
// ends and the four inner edges of its zones. Each stands where the times put
// it, in milliseconds of the source, and each belongs to one of the six
// times: moving the handle asks for another value of that time alone.

#include "engine/CutTimes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// In the order they stand from left to right.
enum class ECutHandle { SegmentStart, HeadBlankEnd, FadeInEnd, FadeOutStart, TailBlankStart, SegmentEnd };
inline constexpr size_t kCutHandles = 6;

// The six times, in the order of SCutTimes.
enum class ECutTime { From, Length, HeadBlank, FadeIn, FadeOut, TailBlank };

// One of the six times.
uint32_t TimeValue(const SCutTimes& t, ECutTime eTime);

// The time a handle sets: from and the length for the ends, each zone's
// own length for its inner edge.
ECutTime TimeOfHandle(ECutHandle eHandle);

// Where the handle stands in the source, in ms from its first sample.
int64_t HandleMs(const SCutTimes& t, ECutHandle eHandle);

// The value of the handle's time that puts it at nMs, the others kept; none
// where no value of it can (before the edge it is measured from, or past 32
// bits).
std::optional<uint32_t> TimeForHandleAt(const SCutTimes& t, ECutHandle eHandle, int64_t nMs);
