// SPDX-License-Identifier: MIT
#include "preview/CutPoints.h"

#include "engine/ClipPlan.h"
#include "engine/Envelope.h"
#include "platform/FileReader.h"
#include "preview/SourceSamples.h"

#include <algorithm>

namespace {

// Reads the source's bytes [qwBegin, qwEnd) of its sample data, a block at a
// time, and shapes them as the cut does: the envelope steps to qwBegin and
// walks them as the next block.
SSampleFailure ReadShaped(CSourceSamples& in, const SWaveSummary& summary, const SClipPlan& plan, uint64_t qwBegin,
                          uint64_t qwEnd, const std::atomic<bool>& bCancel, std::vector<uint8_t>& bytes) {
    // The caller's buffer is used again for each end, so its size and contents are set anew.
    bytes.assign(static_cast<size_t>(qwEnd - qwBegin), 0);
    if (!in.Seek(qwBegin))
        return in.Failure(EClipError::Read);
    for (size_t nDone = 0; nDone < bytes.size();) {
        if (bCancel.load(std::memory_order_relaxed))
            return {EClipError::Stopped};
        const size_t nWanted = std::min(bytes.size() - nDone, CFileReader::kBufferSize);
        uint8_t* pData = nullptr;
        const int64_t n = in.ReadView(pData, nWanted);
        if (n < 0)
            return in.Failure(EClipError::Read);
        // The summary counted these bytes as present, so a short read means the source is no
        // longer the one it describes.
        if (n < static_cast<int64_t>(nWanted))
            return {EClipError::SourceChanged};  // cut short since its summary
        std::copy(pData, pData + nWanted, bytes.begin() + static_cast<std::ptrdiff_t>(nDone));
        nDone += nWanted;
    }
    if (!in.DecodedIntact())
        return in.Failure(EClipError::SoundDamaged);
    CEnvelope envelope(plan, summary.fmt);
    // The gain depends on the place in the sample data, so the envelope must be moved to qwBegin
    // before Apply; otherwise the tail would be shaped as if it were the start of the source.
    envelope.Pass(qwBegin);
    int nFirst = 0;
    envelope.Apply(bytes.data(), static_cast<int>(bytes.size()), nFirst);
    return {};
}

SCutExcerpt ExcerptOf(const std::vector<uint8_t>& bytes, uint64_t qwBegin, const SLaneLayout& lanes) {
    SCutExcerpt excerpt;
    excerpt.qwBegin = qwBegin;
    // A frame size of zero gives no frames instead of a division by zero, and bytes short of a
    // whole frame at the end are left out.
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

// At 11025 Hz, 50 ms is 551.25 frames, raised to 552; at 44100 Hz it is 2205 exactly.
uint64_t CutPointFrames(const WAVEFORMATEX& fmt) {
    // Raised to a whole frame, as a time in bytes is.
    const uint64_t nFrames = (static_cast<uint64_t>(fmt.nSamplesPerSec) * kCutPointMs + 999) / 1000;
    // The byte bound matters for wide frames: 4-byte frames stop at 65536 frames, 65535-byte ones
    // at 64. As nBlockAlign has 16 bits, the result never falls below the lower limit of 1 that
    // the clamp needs.
    const uint64_t nMost = std::min(kMaxCutPointFrames, kMaxCutPointBytes / std::max<uint64_t>(1, fmt.nBlockAlign));
    return std::clamp<uint64_t>(nFrames, 1, nMost);
}

SCutPoints ReadCutPoints(const CSourcePath& source, const SWaveSummary& summary, const SCutTimes& times,
                         const std::atomic<bool>& bCancel) {
    SCutPoints points;
    points.lanes = summary.lanes;
    const SClipPlan plan = MakeClipPlan(times, summary.fmt.rec);
    // What the new file holds: from the start to the segment's end or the audio's.
    const uint64_t qwStart = std::min(plan.dwStart, summary.nAudioBytes);
    // Never before qwStart, so the subtractions below cannot wrap. With 800 bytes of audio and a
    // segment from 1000 to 5000, both become 800 and the span is 0.
    const uint64_t qwEnd = std::max(qwStart, std::min(plan.qwEnd, summary.nAudioBytes));
    // For 16-bit stereo at 44100 Hz this is 2205 * 4 = 8820 bytes; a segment of 4000 bytes gives
    // 4000, and head and tail then both begin at qwStart.
    const uint64_t nSpan = std::min(CutPointFrames(summary.fmt.rec) * summary.lanes.nFrameBytes, qwEnd - qwStart);
    // The references let the loop fill points.head and points.tail in place.
    const struct {
        SCutExcerpt& excerpt;
        uint64_t qwBegin;
    } ends[] = {{points.head, qwStart}, {points.tail, qwEnd - nSpan}};
    CSourceSamples in;
    // Returns a copy of points as filled so far: when the tail fails, the head already read stays
    // in it, so eError must be looked at first.
    auto Fail = [&points](const SSampleFailure& failure) {
        points.eError = failure.eError;
        points.nSystemError = failure.nSystemError;
        points.strReason = failure.strReason;
        return points;
    };
    if (SSampleFailure failure = in.Open(source, summary.Layout()); failure.eError != EClipError::None)
        return Fail(failure);
    std::vector<uint8_t> bytes;
    for (const auto& end : ends) {
        if (SSampleFailure failure = ReadShaped(in, summary, plan, end.qwBegin, end.qwBegin + nSpan, bCancel, bytes);
            failure.eError != EClipError::None)
            return Fail(failure);
        end.excerpt = ExcerptOf(bytes, end.qwBegin, points.lanes);
    }
    return points;
}
