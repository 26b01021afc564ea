// SPDX-License-Identifier: MIT
#include "preview/SampleLanes.h"

#include <algorithm>

SLaneLayout LaneLayoutOf(const SWaveFormat& fmt) {
    SLaneLayout lanes;
    lanes.type = fmt.type;
    lanes.nFrameBytes = fmt.rec.nBlockAlign;
    lanes.nSampleBytes = static_cast<size_t>(SampleSize(fmt.type));
    if (lanes.nSampleBytes == 0)
        return lanes;
    // A damaged record may name more channels than its frame holds: only
    // samples that lie whole inside a frame are drawn.
    lanes.nChannels = static_cast<int>(std::min<size_t>(fmt.rec.nChannels, lanes.nFrameBytes / lanes.nSampleBytes));
    lanes.bMixed = lanes.nChannels > kMaxLanes;
    lanes.nLanes = lanes.bMixed ? 1 : lanes.nChannels;
    return lanes;
}
