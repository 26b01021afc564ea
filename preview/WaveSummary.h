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
#include "preview/FileStamp.h"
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
    // Of a whole source's summary: each lane's lowest and highest value over
    // each run of nBlockFrames frames (the last run the rest), block by
    // block, so that a part whose columns span many blocks is summarised from
    // them, reading only the blocks its column edges cut (see
    // SummarizeWaveRange); none in the summary of a part. stamp: the file as
    // it stood before it was read.
    uint64_t nBlockFrames = 0;
    std::vector<SPeak> blockPeaks;
    SFileStamp stamp;

    // The source's frames.
    uint64_t Frames() const { return lanes.nFrameBytes ? nAudioBytes / lanes.nFrameBytes : 0; }
    SSampleLayout Layout() const { return {fmt, nDataOffset, nAudioBytes, bDecoded, bSeeksWell}; }
    // The frames summarised over the columns.
    CColumnScale Scale() const { return CColumnScale(nFirstFrame, nEndFrame, nColumns); }
    // The lowest and highest value of a lane over the frames [nBegin, nEnd),
    // from the columns they lie in (exact where the frames are one column's);
    // empty where none of them is summarised.
    SPeak PeakOver(int nLane, uint64_t nBegin, uint64_t nEnd) const;
    uint64_t Blocks() const { return nBlockFrames ? (Frames() + nBlockFrames - 1) / nBlockFrames : 0; }
    // The lanes of block b, one after the other.
    const SPeak* BlockAt(uint64_t nBlock) const { return &blockPeaks[nBlock * static_cast<uint64_t>(lanes.nLanes)]; }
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

// Summarises the source into nColumns columns (at least 1), with its block
// peaks: of nBlockFrames frames, or where 0, of as many as keep them small
// (kBlockBytes at least, at most kMostBlockPeaks in all). bCancel is looked
// at between blocks and between the header's chunks: once it is set the work
// ends within one block or chunk, Cancelled. Large files are read by several
// threads at once, each its own part, where the format seeks well.
SSummaryResult SummarizeWave(const CSourcePath& source, int nColumns, const std::atomic<bool>& bCancel,
                             uint64_t nBlockFrames = 0);
// The same for the frames [nFirstFrame, nEndFrame) alone, cut to the
// source's frames, without block peaks; only they are read. Given the whole
// source's summary, of the file as it stands now, a part whose columns span
// many of its blocks is summarised from them and from the blocks the
// columns' edges cut, read alone: the same numbers, for a small share of
// the reading.
SSummaryResult SummarizeWaveRange(const CSourcePath& source, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                                  const std::atomic<bool>& bCancel, const SWaveSummary* pWhole = nullptr);

// A block's bytes at the least: its peaks are kept in few bytes for many of
// the source's, and a column edge's block is read in one small piece.
constexpr uint64_t kBlockBytes = 16 * 1024;
// The block peaks of a source at the most, so that a summary of a source of
// any size stays a few megabytes (1 MB of them at 8 bytes each).
constexpr uint64_t kMostBlockPeaks = 128 * 1024;
