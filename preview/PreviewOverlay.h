// SPDX-License-Identifier: MIT
#pragma once
// Where a cut's segment and its five zones lie over the picture of a source,
// in pixel columns, from the same clip plan the cut makes, so that the
// picture and the new file cannot disagree.

#include "engine/ClipPlan.h"
#include "engine/CutTimes.h"
#include "engine/WaveClipper.h"
#include "preview/ColumnScale.h"
#include "preview/WaveSummary.h"

#include <array>
#include <cstdint>

enum class EPreviewZone { HeadBlank, FadeIn, Middle, FadeOut, TailBlank };

// A zone in bytes of the sample data and in columns, both from its first byte
// up to below its end; the columns stop at the picture's edges (-1 for a
// byte before the part shown, the columns for one past it).
struct SZoneSpan {
    EPreviewZone eZone = EPreviewZone::Middle;
    uint64_t qwBegin = 0;
    uint64_t qwEnd = 0;
    int nBeginColumn = 0;
    int nEndColumn = 0;
    bool IsEmpty() const { return qwBegin >= qwEnd; }
};

struct SPreviewOverlay {
    SClipPlan plan;
    // Where the segment lies against the audio, as the cut reports it.
    SSegmentExtent extent;
    // In the order they follow each other, each cut off where the segment's
    // bytes end (the window's or the tail blank's end, whichever is first).
    std::array<SZoneSpan, 5> zones;
};

// The overlay of times that passed IsLengthBelowZones over a summary of the
// whole source, its columns those of the summary.
SPreviewOverlay MakePreviewOverlay(const SWaveSummary& summary, const SCutTimes& times);
// Lays the zones' columns out again for a picture that shows another part
// of the source or has other columns (frames of nFrameBytes bytes).
void PlaceZones(SPreviewOverlay& overlay, const CColumnScale& scale, uint64_t nFrameBytes);
