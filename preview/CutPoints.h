// SPDX-License-Identifier: MIT
#pragma once
// The two ends of a cut's segment, sample by sample, as the cut writes them:
// the source's bytes there shaped by the engine's own envelope, head blank
// and fades included, so that a click at a cut point shows before the cut.

#include "engine/ClipError.h"
#include "engine/CutTimes.h"
#include "preview/SampleLanes.h"

#include <cstdint>
#include <string>
#include <vector>

// How long each end shows.
constexpr uint32_t kCutPointMs = 50;

// Some frames of the new file: where they lie in the source's sample data and
// their lanes' values, frame by frame.
struct SCutExcerpt {
    uint64_t dwBegin = 0;  // byte offset of the first frame in the source's sample data
    size_t nFrames = 0;
    std::vector<float> values;  // nFrames × the layout's lanes

    float At(size_t nFrame, int nLane, const SLaneLayout& lanes) const {
        return values[nFrame * static_cast<size_t>(lanes.nLanes) + static_cast<size_t>(nLane)];
    }
};

struct SCutPoints {
    EClipError eError = EClipError::None;  // the source's failure, as the cut would report it
    int nSystemError = 0;
    SLaneLayout lanes;
    // The segment's first and last kCutPointMs, each no longer than what the
    // new file holds (both empty when it holds nothing; the same frames when
    // it is that short).
    SCutExcerpt head;
    SCutExcerpt tail;
};

// Reads the two ends of the segment the times cut from strPath; the times
// must have passed IsLengthBelowZones.
SCutPoints ReadCutPoints(const std::string& strPath, const SCutTimes& times);
