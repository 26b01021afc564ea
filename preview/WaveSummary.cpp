// SPDX-License-Identifier: MIT
#include "preview/WaveSummary.h"

#include "platform/FileReader.h"
#include "preview/ColumnScale.h"

#include <algorithm>
#include <thread>

namespace {

// Below this a second thread costs more than it saves.
constexpr uint64_t kBytesPerThread = 8 * 1024 * 1024;
constexpr unsigned kMaxThreads = 8;

// One thread's share: the columns [nBegin, nEnd), read from its own reader.
class CColumnRange {
public:
    CColumnRange(SWaveSummary& summary, const CColumnScale& scale, int nBegin, int nEnd)
        : m_summary(summary), m_scale(scale), m_nBegin(nBegin), m_nEnd(nEnd) {}

    SSampleFailure Run(const CSourcePath& source, const std::atomic<bool>& bCancel) {
        CSourceSamples in;
        const uint64_t nFrameBytes = m_summary.lanes.nFrameBytes;
        uint64_t nFrame = m_scale.FirstFrame(m_nBegin);
        const uint64_t nEndFrame = m_scale.FirstFrame(m_nEnd);
        if (nFrame >= nEndFrame)
            return {};
        if (SSampleFailure failure = in.Open(source, m_summary.Layout()); failure.eError != EClipError::None)
            return failure;
        if (!in.Seek(nFrame * nFrameBytes))
            return in.Failure(EClipError::Read);
        const uint64_t nBlockFrames = CFileReader::kBufferSize / nFrameBytes;
        while (nFrame < nEndFrame) {
            if (bCancel.load(std::memory_order_relaxed))
                return {};
            uint8_t* pData = nullptr;
            const uint64_t nWanted = std::min(nBlockFrames, nEndFrame - nFrame);
            const int64_t n = in.ReadView(pData, static_cast<size_t>(nWanted * nFrameBytes));
            if (n < 0)
                return in.Failure(EClipError::Read);
            if (static_cast<uint64_t>(n) < nWanted * nFrameBytes)
                return {EClipError::SourceChanged};  // cut short since it was opened, as the cut says
            Add(pData, nFrame, nWanted);
            nFrame += nWanted;
        }
        if (!in.DecodedIntact())
            return in.Failure(EClipError::SoundDamaged);
        return {};
    }

private:
    // The frames [nFrame, nFrame + nFrames) at pData, column by column.
    void Add(const uint8_t* pData, uint64_t nFrame, uint64_t nFrames) {
        const uint64_t nEnd = nFrame + nFrames;
        while (nFrame < nEnd) {
            const int nColumn = m_scale.ColumnOf(nFrame);
            const uint64_t nRunEnd = std::min(nEnd, m_scale.FirstFrame(nColumn + 1));
            WithSampleType(m_summary.lanes.type, [&](auto type) {
                AddRun<decltype(type)::value>(pData, static_cast<size_t>(nRunEnd - nFrame), nColumn);
            });
            pData += (nRunEnd - nFrame) * m_summary.lanes.nFrameBytes;
            nFrame = nRunEnd;
        }
    }

    template <ESampleType T>
    void AddRun(const uint8_t* pData, size_t nFrames, int nColumn) {
        const SLaneLayout& lanes = m_summary.lanes;
        for (int nLane = 0; nLane < lanes.nLanes; ++nLane) {
            SPeak& peak = m_summary.At(nLane, nColumn);
            float fMin = peak.fMin, fMax = peak.fMax;
            const uint8_t* p = pData;
            for (size_t i = 0; i < nFrames; ++i, p += lanes.nFrameBytes) {
                const float v = LaneValue<T>(p, lanes, nLane);
                fMin = std::min(fMin, v);
                fMax = std::max(fMax, v);
            }
            peak = {fMin, fMax};
        }
    }

    SWaveSummary& m_summary;
    const CColumnScale& m_scale;
    int m_nBegin;
    int m_nEnd;
};

unsigned ThreadsFor(uint64_t nBytes, int nColumns) {
    const uint64_t nWanted = std::max<uint64_t>(1, nBytes / kBytesPerThread);
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<uint64_t>({nWanted, nCores, kMaxThreads, static_cast<uint64_t>(nColumns)}));
}

}  // namespace

SPeak SWaveSummary::PeakOver(int nLane, uint64_t nBegin, uint64_t nEnd) const {
    nBegin = std::max(nBegin, nFirstFrame);
    nEnd = std::min(nEnd, nEndFrame);
    if (nBegin >= nEnd || nLane < 0 || nLane >= lanes.nLanes)
        return {};
    const CColumnScale scale = Scale();
    const int nLast = std::min(scale.ColumnOf(nEnd - 1), nColumns - 1);
    SPeak peak;
    for (int c = std::max(0, scale.ColumnOf(nBegin)); c <= nLast; ++c) {
        const SPeak& p = At(nLane, c);
        if (!p.IsEmpty())
            peak = peak.IsEmpty() ? p : SPeak{std::min(peak.fMin, p.fMin), std::max(peak.fMax, p.fMax)};
    }
    return peak;
}

SSummaryResult SummarizeWave(const CSourcePath& source, int nColumns, const std::atomic<bool>& bCancel) {
    return SummarizeWaveRange(source, nColumns, 0, UINT64_MAX, bCancel);
}

SSummaryResult SummarizeWaveRange(const CSourcePath& source, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                                  const std::atomic<bool>& bCancel) {
    SSummaryResult result;
    SSampleLayout layout;
    {
        // Each thread reads through a reader of its own.
        const SSampleFailure failure = CSourceSamples().OpenSource(source, layout, &bCancel);
        if (failure.eError != EClipError::None) {
            result.eEnd = bCancel.load() ? ESummaryEnd::Cancelled : ESummaryEnd::Failed;
            result.eError = failure.eError;
            result.nSystemError = failure.nSystemError;
            result.strReason = failure.strReason;
            return result;
        }
    }

    auto summary = std::make_shared<SWaveSummary>();
    summary->fmt = layout.fmt;
    summary->nDataOffset = layout.nDataOffset;
    summary->nAudioBytes = layout.nAudioBytes;
    summary->bDecoded = layout.bDecoded;
    summary->bSeeksWell = layout.bSeeksWell;
    summary->nColumns = std::max(1, nColumns);
    summary->lanes = LaneLayoutOf(layout.fmt);
    summary->nEndFrame = std::min(nEndFrame, summary->Frames());
    summary->nFirstFrame = std::min(nFirstFrame, summary->nEndFrame);
    summary->peaks.assign(static_cast<size_t>(summary->lanes.nLanes) * static_cast<size_t>(summary->nColumns), SPeak{});
    const CColumnScale scale = summary->Scale();
    const uint64_t nBytes = scale.Frames() * summary->lanes.nFrameBytes;

    const unsigned nThreads =
        summary->lanes.nLanes == 0 ? 0 : layout.bSeeksWell ? ThreadsFor(nBytes, summary->nColumns) : 1;
    std::vector<SSampleFailure> failures(nThreads);
    std::vector<std::thread> threads;
    auto RunRange = [&](unsigned i) {
        const int nBegin = static_cast<int>(static_cast<uint64_t>(summary->nColumns) * i / nThreads);
        const int nEnd = static_cast<int>(static_cast<uint64_t>(summary->nColumns) * (i + 1) / nThreads);
        failures[i] = CColumnRange(*summary, scale, nBegin, nEnd).Run(source, bCancel);
    };
    for (unsigned i = 1; i < nThreads; ++i)
        threads.emplace_back(RunRange, i);
    if (nThreads > 0)
        RunRange(0);
    for (std::thread& t : threads)
        t.join();

    if (bCancel.load()) {
        result.eEnd = ESummaryEnd::Cancelled;
        return result;
    }
    for (const SSampleFailure& f : failures) {
        if (f.eError != EClipError::None) {
            result.eError = f.eError;
            result.nSystemError = f.nSystemError;
            result.strReason = f.strReason;
            return result;
        }
    }
    result.eEnd = ESummaryEnd::Done;
    result.summary = std::move(summary);
    return result;
}
