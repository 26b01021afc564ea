// SPDX-License-Identifier: MIT
#pragma once
// The two ends of a cut's segment, sample by sample, as the cut writes them:
// the source's bytes there (decoded, for a format other than WAV) shaped by
// the engine's own envelope, head blank and fades included, so that a click
// at a cut point shows before the cut.

#include "engine/ClipError.h"
#include "engine/CutTimes.h"
#include "platform/SourcePath.h"
#include "preview/SampleLanes.h"
#include "preview/WaveSummary.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// How long each end shows.
constexpr uint32_t kCutPointMs = 50;
// The most an end holds, whatever its header says: far more than 50 ms of
// any real format, and little memory even in frames of 64 KiB.
constexpr uint64_t kMaxCutPointFrames = 65536;
constexpr uint64_t kMaxCutPointBytes = 4 << 20;

// The frames an end shows: kCutPointMs of the format's own frames, by its
// sample rate (a damaged header may give any byte rate), at least one and
// within the bounds above.
uint64_t CutPointFrames(const WAVEFORMATEX& fmt);

// Some frames of the new file: where they lie in the source's sample data and
// their lanes' values, frame by frame.
struct SCutExcerpt {
    uint64_t qwBegin = 0;  // byte offset of the first frame in the source's sample data
    size_t nFrames = 0;
    std::vector<float> values;  // nFrames × the layout's lanes

    float At(size_t nFrame, int nLane, const SLaneLayout& lanes) const {
        return values[nFrame * static_cast<size_t>(lanes.nLanes) + static_cast<size_t>(nLane)];
    }
};

struct SCutPoints {
    EClipError eError = EClipError::None;  // the source's failure, as the cut would report it
    int nSystemError = 0;
    std::string strReason;  // the sound library's, empty when none
    SLaneLayout lanes;
    // The segment's first and last CutPointFrames, each no longer than what
    // the new file holds (both empty when it holds nothing; the same frames
    // when it is that short).
    SCutExcerpt head;
    SCutExcerpt tail;
};

// Reads the two ends of the segment the times cut from strPath, whose
// summary tells where its sample data lie: the header is not walked again.
// The times must have passed IsLengthBelowZones. bCancel is looked at
// between blocks; once it is set the reading ends within one, Stopped.
SCutPoints ReadCutPoints(const CSourcePath& source, const SWaveSummary& summary, const SCutTimes& times,
                         const std::atomic<bool>& bCancel);
