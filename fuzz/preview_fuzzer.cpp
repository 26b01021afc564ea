// SPDX-License-Identifier: MIT
// The preview of an arbitrary source with times chosen by the input: its
// summary, the cut's overlay and its two ends. Whatever the bytes, the
// summary refuses what the cut refuses, with the same message, or holds
// together; the overlay lies where the cut puts the segment; the ends are
// the new file's own first and last frames, and no larger than their bound;
// a cancel ends the summary as cancelled.
//
// Input: a 15-byte control block, then the source file itself.
//   byte 0      bit i (0-5) set: time i counts down from 0xFFFFFFFF instead of
//               up from 0; bits 6-7, when not 0: the summary is cancelled at
//               that read call of the file
//   byte 1      the summary's columns, less one
//   byte 2      bit 0 set: the source loses its second half between the
//               summary and the ends; bits 1-7 times 4099 zero bytes are
//               added behind the source, so that sources pass the readers'
//               buffers
//   bytes 3-14  six times in ms, 16-bit little-endian: from, fade-in, head
//               blank, length, fade-out, tail blank

#include "FuzzSupport.h"

#include "engine/SoundFile.h"
#include "engine/WaveClipper.h"
#include "platform/FileCalls.h"
#include "preview/CutPoints.h"
#include "preview/PreviewOverlay.h"
#include "preview/WaveSummary.h"

#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kGrowthStep = 4099;

struct SControl {
    SCutTimes times;
    int nCancelAtRead;  // 0: never
    int nColumns;
    bool bCutShort;
    size_t nGrowth;
};

SControl ParseControl(const uint8_t* p) {
    SControl c{};
    c.times = ControlTimes(p);
    c.nCancelAtRead = p[0] >> 6;
    c.nColumns = p[1] + 1;
    c.bCutShort = p[2] & 1;
    c.nGrowth = static_cast<size_t>(p[2] >> 1) * kGrowthStep;
    return c;
}

// The read calls of the summary, counted; the cancel comes with the one chosen.
std::atomic<bool> g_bCancel{false};
int g_nReads = 0;
int g_nCancelAtRead = 0;
ssize_t CountedRead(int fd, void* p, size_t n) {
    if (++g_nReads == g_nCancelAtRead)
        g_bCancel = true;
    return ::read(fd, p, n);
}

SSummaryResult Summarize(const std::string& strPath, const SControl& c) {
    g_bCancel = false;
    g_nReads = 0;
    g_nCancelAtRead = c.nCancelAtRead;
    SFileCalls calls = FileCalls();
    calls.read = CountedRead;
    CScopedFileCalls counted(calls);
    return SummarizeWave(strPath, c.nColumns, g_bCancel);
}

bool IsFloat(ESampleType type) { return type == ESampleType::Float32 || type == ESampleType::Float64; }

// Sizes that agree with each other and with the file; every column of an
// integer format within full scale, and none empty while there are frames
// enough for every column.
void CheckSummary(const SWaveSummary& s, const SControl& c, size_t nFile) {
    FUZZ_CHECK(s.nColumns == c.nColumns);
    FUZZ_CHECK(s.lanes.nLanes >= 0 && s.lanes.nLanes <= kMaxLanes);
    FUZZ_CHECK(s.peaks.size() == static_cast<size_t>(s.lanes.nLanes) * static_cast<size_t>(s.nColumns));
    FUZZ_CHECK(s.lanes.nFrameBytes == s.fmt.rec.nBlockAlign && s.lanes.nFrameBytes > 0);
    FUZZ_CHECK(s.nAudioBytes % s.lanes.nFrameBytes == 0);
    FUZZ_CHECK(s.nDataOffset <= nFile && s.nAudioBytes <= nFile - s.nDataOffset);
    for (int nLane = 0; nLane < s.lanes.nLanes; ++nLane) {
        for (int nColumn = 0; nColumn < s.nColumns; ++nColumn) {
            const SPeak& peak = s.At(nLane, nColumn);
            if (IsFloat(s.fmt.type))
                continue;  // any value, NaN too
            if (s.Frames() >= static_cast<uint64_t>(s.nColumns))
                FUZZ_CHECK(!peak.IsEmpty());
            if (!peak.IsEmpty())
                FUZZ_CHECK(peak.fMin >= -1 && peak.fMax <= 1);
        }
    }
}

// The zones follow each other from the segment's start, in bytes and in
// columns, within the picture; the extent is the cut's own.
void CheckOverlay(const SPreviewOverlay& overlay, const SWaveSummary& s, const CWaveClipper& clip) {
    const SSegmentExtent& e = clip.GetSegmentExtent();
    FUZZ_CHECK(overlay.extent.nAudioBytes == e.nAudioBytes && overlay.extent.nStart == e.nStart &&
               overlay.extent.nEnd == e.nEnd && overlay.extent.nAvgBytesPerSec == e.nAvgBytesPerSec);
    FUZZ_CHECK(overlay.zones.front().qwBegin == std::min(overlay.plan.dwStart, overlay.plan.qwEnd));
    for (size_t i = 0; i < overlay.zones.size(); ++i) {
        const SZoneSpan& z = overlay.zones[i];
        FUZZ_CHECK(z.qwBegin <= z.qwEnd);
        FUZZ_CHECK(z.qwEnd <= overlay.plan.qwEnd);
        FUZZ_CHECK(0 <= z.nBeginColumn && z.nBeginColumn <= z.nEndColumn && z.nEndColumn <= s.nColumns);
        if (i + 1 < overlay.zones.size()) {
            FUZZ_CHECK(z.qwEnd == overlay.zones[i + 1].qwBegin);
            FUZZ_CHECK(z.nEndColumn == overlay.zones[i + 1].nBeginColumn);
        }
    }
}

// The value of lane nLane of the new file's frame nFrame, as the preview
// computes it.
float NewFileValue(const Bytes& samples, size_t nFrame, const SLaneLayout& lanes, int nLane) {
    float v = 0;
    WithSampleType(lanes.type, [&](auto type) {
        v = LaneValue<decltype(type)::value>(samples.data() + nFrame * lanes.nFrameBytes, lanes, nLane);
    });
    return v;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each end holds its bound of frames or the whole new file, whichever is
// less, and they are the new file's first and last frames as written.
void CheckEnds(const SCutPoints& points, const SWaveSummary& s, const Bytes& samples) {
    FUZZ_CHECK(points.eError == EClipError::None);
    const SLaneLayout& lanes = points.lanes;
    FUZZ_CHECK(lanes.nLanes == s.lanes.nLanes);
    const uint64_t nBound = CutPointFrames(s.fmt.rec);
    FUZZ_CHECK(nBound >= 1 && nBound <= kMaxCutPointFrames && nBound * lanes.nFrameBytes <= kMaxCutPointBytes);
    for (const SCutExcerpt* p : {&points.head, &points.tail}) {
        FUZZ_CHECK(p->nFrames <= nBound);
        FUZZ_CHECK(p->values.size() == p->nFrames * static_cast<size_t>(lanes.nLanes));
    }
    FUZZ_CHECK(points.head.nFrames == points.tail.nFrames);
    // Where a frame is whole samples the new file holds whole frames, from
    // the same byte of the source as the ends.
    if (lanes.nLanes == 0 || lanes.nFrameBytes % lanes.nSampleBytes != 0)
        return;
    const size_t nFrames = samples.size() / lanes.nFrameBytes;
    FUZZ_CHECK(points.head.nFrames == std::min<uint64_t>(nBound, nFrames));
    for (size_t f = 0; f < points.head.nFrames; ++f) {
        for (int nLane = 0; nLane < lanes.nLanes; ++nLane) {
            FUZZ_CHECK(SameBits(points.head.At(f, nLane, lanes), NewFileValue(samples, f, lanes, nLane)));
            FUZZ_CHECK(SameBits(points.tail.At(f, nLane, lanes),
                                NewFileValue(samples, nFrames - points.tail.nFrames + f, lanes, nLane)));
        }
    }
}

// The samples of a new file the cut wrote, in RIFF form: behind the "data"
// chunk's header, as long as it says.
Bytes SamplesOf(const Bytes& out) {
    FUZZ_CHECK(out.size() >= 20);
    const size_t nDataChunk = 20 + Le32At(out, 16) + (Le32At(out, 16) & 1);
    FUZZ_CHECK(nDataChunk + 8 <= out.size());
    const size_t nData = Le32At(out, nDataChunk + 4);
    FUZZ_CHECK(nDataChunk + 8 + nData <= out.size());
    return Bytes(out.begin() + static_cast<ptrdiff_t>(nDataChunk + 8),
                 out.begin() + static_cast<ptrdiff_t>(nDataChunk + 8 + nData));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < kControlSize)
        return 0;
    const SControl c = ParseControl(pData);
    Bytes source(pData + kControlSize, pData + nSize);
    source.resize(source.size() + c.nGrowth, 0);
    const std::string& strDir = ScratchFolder();
    const std::string strSource = strDir + "/src.wav";
    const std::string strDest = strDir + "/out.wav";
    FUZZ_CHECK(WriteWhole(strSource, source.data(), source.size()));
    // Sources of the sound library's formats are fuzzed through the cut by
    // sound_cut; the preview's reading of them is not held against it here.
    if (!IsRiffSource(CSourcePath(strSource))) {
        EmptyFolder(strDir);
        return 0;
    }

    const SSummaryResult r = Summarize(strSource, c);
    const bool bCancelled = g_nCancelAtRead != 0 && g_nReads >= g_nCancelAtRead;
    FUZZ_CHECK((r.eEnd == ESummaryEnd::Cancelled) == bCancelled);
    FUZZ_CHECK((r.eEnd == ESummaryEnd::Done) == static_cast<bool>(r.summary));
    if (bCancelled || IsLengthBelowZones(c.times)) {
        EmptyFolder(strDir);
        return 0;  // nothing to hold it against: the batch never cuts such times
    }

    // The cut of these times, to hold the preview against.
    CWaveClipper clip;
    FUZZ_CHECK(clip.SetTimes(c.times) == 0);
    const int nCut = clip.Cut(strSource, strDest);
    if (r.eEnd == ESummaryEnd::Failed) {
        FUZZ_CHECK(nCut == 1);
        FUZZ_CHECK(r.eError == clip.GetError());
        EmptyFolder(strDir);
        return 0;
    }
    FUZZ_CHECK(nCut == 0);
    const SWaveSummary& s = *r.summary;
    CheckSummary(s, c, source.size());
    CheckOverlay(MakePreviewOverlay(s, c.times), s, clip);

    const std::atomic<bool> bGoOn{false};
    if (c.bCutShort)
        FUZZ_CHECK(::truncate(strSource.c_str(), static_cast<off_t>(source.size() / 2)) == 0);
    const SCutPoints points = ReadCutPoints(strSource, s, c.times, bGoOn);
    if (c.bCutShort)
        FUZZ_CHECK(points.eError == EClipError::None || points.eError == EClipError::SourceChanged);
    else
        CheckEnds(points, s, SamplesOf(ReadWhole(strDest)));
    EmptyFolder(strDir);
    return 0;
}
