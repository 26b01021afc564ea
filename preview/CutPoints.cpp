// SPDX-License-Identifier: MIT
#include "preview/CutPoints.h"

#include "engine/ClipPlan.h"
#include "engine/Envelope.h"
#include "engine/WaveSource.h"
#include "paths/Text.h"

#include <algorithm>

namespace {

// Reads the source's bytes [dwBegin, dwEnd) and shapes them as the cut does:
// the envelope steps to dwBegin and walks them as the next block.
bool ReadShaped(SWaveSource& src, const SClipPlan& plan, uint64_t dwBegin, uint64_t dwEnd,
                std::vector<uint8_t>& bytes) {
    bytes.assign(static_cast<size_t>(dwEnd - dwBegin), 0);
    if (!src.reader.Seek(src.nDataOffset + dwBegin) ||
        src.reader.Read(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
        return false;
    CEnvelope envelope(plan, src.fmt);
    envelope.Pass(dwBegin);
    int nFirst = 0;
    envelope.Apply(bytes.data(), static_cast<int>(bytes.size()), nFirst);
    return true;
}

SCutExcerpt ExcerptOf(const std::vector<uint8_t>& bytes, uint64_t dwBegin, const SLaneLayout& lanes) {
    SCutExcerpt excerpt;
    excerpt.dwBegin = dwBegin;
    excerpt.nFrames = lanes.nFrameBytes ? bytes.size() / lanes.nFrameBytes : 0;
    excerpt.values.reserve(excerpt.nFrames * static_cast<size_t>(lanes.nLanes));
    WithSampleType(lanes.type, [&](auto type) {
        for (size_t f = 0; f < excerpt.nFrames; ++f) {
            for (int nLane = 0; nLane < lanes.nLanes; ++nLane)
                excerpt.values.push_back(
                    LaneValue<decltype(type)::value>(bytes.data() + f * lanes.nFrameBytes, lanes, nLane));
        }
    });
    return excerpt;
}

}  // namespace

SCutPoints ReadCutPoints(const std::string& strPath, const SCutTimes& times) {
    SCutPoints points;
    SWaveSource src;
    points.eError = OpenWaveSource(TrimTrailingSpace(strPath), src, points.nSystemError);
    if (points.eError != EClipError::None)
        return points;
    points.lanes = LaneLayoutOf(src.fmt);
    const SClipPlan plan = MakeClipPlan(times, src.fmt.rec);
    // What the new file holds: from the start to the segment's end or the audio's.
    const uint64_t dwStart = std::min(plan.dwStart, src.nAudioBytes);
    const uint64_t dwEnd = std::max(dwStart, std::min(plan.dwEnd, src.nAudioBytes));
    const uint64_t nSpan = std::min(MsToBytes(src.fmt.rec, kCutPointMs), dwEnd - dwStart);
    const struct {
        SCutExcerpt& excerpt;
        uint64_t dwBegin;
    } ends[] = {{points.head, dwStart}, {points.tail, dwEnd - nSpan}};
    std::vector<uint8_t> bytes;
    for (const auto& end : ends) {
        if (!ReadShaped(src, plan, end.dwBegin, end.dwBegin + nSpan, bytes)) {
            points.eError = EClipError::Read;
            points.nSystemError = src.reader.Error();
            return points;
        }
        end.excerpt = ExcerptOf(bytes, end.dwBegin, points.lanes);
    }
    return points;
}
