// SPDX-License-Identifier: MIT
#pragma once
// The picture of a source in numbers: the lowest and the highest value of
// each lane in each pixel column, over the whole source or over the part a
// zoomed picture shows, read through the engine's own reader (or, for a
// format other than WAV, through the sound library), so that a file the cut
// refuses is refused here with its message. Its size is set by the columns
// and lanes, whatever the file's.

#include "engine/ClipError.h"
#include "engine/WaveFormat.h"
#include "platform/SourcePath.h"
#include "preview/ColumnScale.h"
#include "preview/SampleLanes.h"
#include "preview/SourceSamples.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A column's range of values; fMin above fMax: the column holds no frame
// (a source with fewer frames than columns).
struct SPeak {
    float fMin = 1;
    float fMax = -1;
    bool IsEmpty() const { return fMin > fMax; }
};

struct SWaveSummary {
    SWaveFormat fmt;
    uint64_t nDataOffset = 0;  // file offset of the first byte of sample data
    uint64_t nAudioBytes = 0;  // the whole frames of sample data the cut may use
    bool bDecoded = false;     // the samples of another format, decoded (see CSourceSamples)
    bool bSeeksWell = true;
    int nColumns = 0;
    SLaneLayout lanes;
    // The frames summarised, [nFirstFrame, nEndFrame): all of them unless a
    // part was asked for.
    uint64_t nFirstFrame = 0;
    uint64_t nEndFrame = 0;
    std::vector<SPeak> peaks;  // lane by lane, nColumns each

    // The source's frames.
    uint64_t Frames() const { return lanes.nFrameBytes ? nAudioBytes / lanes.nFrameBytes : 0; }
    SSampleLayout Layout() const { return {fmt, nDataOffset, nAudioBytes, bDecoded, bSeeksWell}; }
    // The frames summarised over the columns.
    CColumnScale Scale() const { return CColumnScale(nFirstFrame, nEndFrame, nColumns); }
    // The lowest and highest value of a lane over the frames [nBegin, nEnd),
    // from the columns they lie in (exact where the frames are one column's);
    // empty where none of them is summarised.
    SPeak PeakOver(int nLane, uint64_t nBegin, uint64_t nEnd) const;
    const SPeak& At(int nLane, int nColumn) const { return peaks[Index(nLane, nColumn)]; }
    SPeak& At(int nLane, int nColumn) { return peaks[Index(nLane, nColumn)]; }
    size_t Index(int nLane, int nColumn) const {
        return static_cast<size_t>(nLane) * static_cast<size_t>(nColumns) + static_cast<size_t>(nColumn);
    }
};

enum class ESummaryEnd { Done, Failed, Cancelled };

struct SSummaryResult {
    ESummaryEnd eEnd = ESummaryEnd::Failed;
    EClipError eError = EClipError::None;  // why it failed
    int nSystemError = 0;                  // the system's reason behind it, 0 when none
    std::string strReason;                 // the sound library's, empty when none
    std::shared_ptr<const SWaveSummary> summary;  // when Done
};

// Summarises the source into nColumns columns (at least 1). bCancel is looked at
// between blocks and between the header's chunks: once it is set the work
// ends within one block or chunk, Cancelled. Large files are read by several
// threads at once, each its own part, where the format seeks well.
SSummaryResult SummarizeWave(const CSourcePath& source, int nColumns, const std::atomic<bool>& bCancel);
// The same for the frames [nFirstFrame, nEndFrame) alone, cut to the
// source's frames; only they are read.
SSummaryResult SummarizeWaveRange(const CSourcePath& source, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                                  const std::atomic<bool>& bCancel);
