// SPDX-License-Identifier: MIT
#include "preview/WaveSummary.h"

#include "platform/FileReader.h"
#include "preview/ColumnScale.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <thread>

namespace {

// Below this a second thread costs more than it saves.
constexpr uint64_t kBytesPerThread = 8 * 1024 * 1024;
// A file's bytes as they are: more readers than this wait for the disk.
constexpr unsigned kMaxThreads = 8;
// A decoded source keeps each thread's core busy: as many threads as cores.
// Its frames go in shares smaller than a thread's part, taken in turn, so
// that a thread the machine's other work holds back leaves the rest of
// them to the others; each share costs a reader's opening and a seek.
constexpr unsigned kSharesPerThread = 4;
constexpr uint64_t kBytesPerShare = 4 * 1024 * 1024;

// A block the read of a part takes from the whole source's block peaks
// costs this share of reading it: a part is summarised from them where the
// blocks its column edges cut come to no more than this share of its
// frames. A decoded source's seek to each of those blocks decodes its way
// there: a far smaller share.
constexpr uint64_t kBlocksWorthReading = 4;
constexpr uint64_t kDecodedBlocksWorthReading = 8;

// The range both peaks span; an empty one adds nothing.
SPeak Merged(const SPeak& a, const SPeak& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.fMin, b.fMin), std::max(a.fMax, b.fMax)};
}

// One thread's share: the columns [nBegin, nEnd), read from its own reader;
// with pBlocks (the whole source's summary), its whole blocks from their
// peaks and only the blocks the columns' edges cut from the file.
class CColumnRange {
public:
    CColumnRange(SWaveSummary& summary, const CColumnScale& scale, int nBegin, int nEnd, const SWaveSummary* pBlocks)
        : m_summary(summary), m_scale(scale), m_nBegin(nBegin), m_nEnd(nEnd), m_pBlocks(pBlocks),
          m_nFirst(scale.FirstFrame(nBegin)), m_nEndFrame(scale.FirstFrame(nEnd)) {
        if (const uint64_t nBlock = m_summary.nBlockFrames; nBlock && m_nFirst < m_nEndFrame) {
            m_nFirstBlock = m_nFirst / nBlock;
            m_nLastBlock = (m_nEndFrame - 1) / nBlock;
        }
    }

    SSampleFailure Run(const CSourcePath& source, const std::atomic<bool>& bCancel) {
        if (m_nFirst >= m_nEndFrame)
            return {};
        CSourceSamples in;
        if (SSampleFailure failure = in.Open(source, m_summary.Layout()); failure.eError != EClipError::None)
            return failure;
        if (!m_pBlocks)
            return ReadFrames(in, m_nFirst, m_nEndFrame, bCancel);
        const uint64_t nBlock = m_pBlocks->nBlockFrames;
        for (int c = m_nBegin; c < m_nEnd; ++c)
            AddBlocks(c);
        // Each edge's block once, as far as it lies in the share; an edge on a
        // block's start, or at the source's end, cuts none.
        uint64_t nRead = UINT64_MAX;
        for (int c = m_nBegin; c <= m_nEnd; ++c) {
            const uint64_t nEdge = m_scale.FirstFrame(c), b = nEdge / nBlock;
            if (nEdge % nBlock == 0 || nEdge >= m_pBlocks->Frames() || b == nRead)
                continue;
            nRead = b;
            const uint64_t nBegin = std::max(m_nFirst, b * nBlock), nEnd = std::min(m_nEndFrame, (b + 1) * nBlock);
            if (nBegin >= nEnd)
                continue;
            if (SSampleFailure failure = ReadFrames(in, nBegin, nEnd, bCancel, true); failure.eError != EClipError::None)
                return failure;
        }
        return {};
    }

    // The block peaks of the blocks this share holds only in part, which
    // the next or the last share holds the rest of: into the summary's, once
    // every share is done.
    void MergeEdgeBlocks() {
        if (!m_summary.nBlockFrames || m_nFirst >= m_nEndFrame)
            return;
        for (const auto& [nBlock, edge] : {std::pair{m_nFirstBlock, &m_firstBlock}, std::pair{m_nLastBlock, &m_lastBlock}}) {
            SPeak* pPeaks = &m_summary.blockPeaks[nBlock * static_cast<uint64_t>(m_summary.lanes.nLanes)];
            for (int nLane = 0; nLane < m_summary.lanes.nLanes; ++nLane)
                pPeaks[nLane] = Merged(pPeaks[nLane], (*edge)[static_cast<size_t>(nLane)]);
            if (m_nFirstBlock == m_nLastBlock)
                break;
        }
    }

private:
    // The frames [nFrame, nEndFrame) read and added; bApart: a small piece
    // far from the last, read without filling the reader's buffer past it.
    SSampleFailure ReadFrames(CSourceSamples& in, uint64_t nFrame, uint64_t nEndFrame, const std::atomic<bool>& bCancel,
                              bool bApart = false) {
        const uint64_t nFrameBytes = m_summary.lanes.nFrameBytes;
        const uint64_t nBlockFrames = CFileReader::kBufferSize / nFrameBytes;
        if (!bApart && !in.Seek(nFrame * nFrameBytes))
            return in.Failure(EClipError::Read);
        while (nFrame < nEndFrame) {
            if (bCancel.load(std::memory_order_relaxed))
                return {};
            uint8_t* pData = nullptr;
            const uint64_t nWanted = std::min(nBlockFrames, nEndFrame - nFrame);
            const size_t nBytes = static_cast<size_t>(nWanted * nFrameBytes);
            int64_t n = 0;
            if (bApart) {
                m_apart.resize(nBytes);
                pData = m_apart.data();
                n = in.ReadAt(nFrame * nFrameBytes, pData, nBytes);
            } else {
                n = in.ReadView(pData, nBytes);
            }
            if (n < 0)
                return in.Failure(EClipError::Read);
            if (static_cast<uint64_t>(n) < nBytes)
                return {EClipError::SourceChanged};  // cut short since it was opened, as the cut says
            Add(pData, nFrame, nWanted);
            nFrame += nWanted;
        }
        if (!in.DecodedIntact())
            return in.Failure(EClipError::SoundDamaged);
        return {};
    }

    // Column c's whole blocks, from their peaks.
    void AddBlocks(int c) {
        const uint64_t nBlock = m_pBlocks->nBlockFrames, nFrames = m_pBlocks->Frames();
        const uint64_t nBegin = m_scale.FirstFrame(c), nEnd = m_scale.FirstFrame(c + 1);
        // The source's last block is whole where it ends at the source's end.
        const uint64_t nEndBlock = nEnd >= nFrames ? m_pBlocks->Blocks() : nEnd / nBlock;
        for (uint64_t b = (nBegin + nBlock - 1) / nBlock; b < nEndBlock; ++b) {
            const SPeak* pBlock = m_pBlocks->BlockAt(b);
            for (int nLane = 0; nLane < m_summary.lanes.nLanes; ++nLane) {
                SPeak& peak = m_summary.At(nLane, c);
                peak = Merged(peak, pBlock[nLane]);
            }
        }
    }

    // The lanes of block b, as this share keeps them.
    SPeak* BlockPeaks(uint64_t nBlock) {
        if (nBlock == m_nFirstBlock)
            return m_firstBlock.data();
        if (nBlock == m_nLastBlock)
            return m_lastBlock.data();
        return &m_summary.blockPeaks[nBlock * static_cast<uint64_t>(m_summary.lanes.nLanes)];
    }

    // The frames [nFrame, nFrame + nFrames) at pData, column by column and,
    // where they are kept, block by block.
    void Add(const uint8_t* pData, uint64_t nFrame, uint64_t nFrames) {
        const uint64_t nEnd = nFrame + nFrames, nBlock = m_summary.nBlockFrames;
        while (nFrame < nEnd) {
            const int nColumn = m_scale.ColumnOf(nFrame);
            uint64_t nRunEnd = std::min(nEnd, m_scale.FirstFrame(nColumn + 1));
            SPeak* pBlock = nullptr;
            if (nBlock) {
                nRunEnd = std::min(nRunEnd, (nFrame / nBlock + 1) * nBlock);
                pBlock = BlockPeaks(nFrame / nBlock);
            }
            WithSampleType(m_summary.lanes.type, [&](auto type) {
                AddRun<decltype(type)::value>(pData, static_cast<size_t>(nRunEnd - nFrame), nColumn, pBlock);
            });
            pData += (nRunEnd - nFrame) * m_summary.lanes.nFrameBytes;
            nFrame = nRunEnd;
        }
    }

    template <ESampleType T>
    void AddRun(const uint8_t* pData, size_t nFrames, int nColumn, SPeak* pBlock) {
        const SLaneLayout& lanes = m_summary.lanes;
        for (int nLane = 0; nLane < lanes.nLanes; ++nLane) {
            // The run's own range, which a float sample past full scale widens too.
            float fMin = std::numeric_limits<float>::infinity(), fMax = -fMin;
            const uint8_t* p = pData;
            for (size_t i = 0; i < nFrames; ++i, p += lanes.nFrameBytes) {
                const float v = LaneValue<T>(p, lanes, nLane);
                fMin = std::min(fMin, v);
                fMax = std::max(fMax, v);
            }
            SPeak& peak = m_summary.At(nLane, nColumn);
            peak = Merged(peak, SPeak{fMin, fMax});
            if (pBlock)
                pBlock[nLane] = Merged(pBlock[nLane], SPeak{fMin, fMax});
        }
    }

    SWaveSummary& m_summary;
    const CColumnScale& m_scale;
    int m_nBegin;
    int m_nEnd;
    const SWaveSummary* m_pBlocks;
    uint64_t m_nFirst, m_nEndFrame;  // the share's frames
    // The share's first and last block, kept here until MergeEdgeBlocks.
    uint64_t m_nFirstBlock = UINT64_MAX, m_nLastBlock = UINT64_MAX;
    std::array<SPeak, kMaxLanes> m_firstBlock{}, m_lastBlock{};
    std::vector<uint8_t> m_apart;
};

unsigned ThreadsFor(uint64_t nBytes, int nColumns, bool bDecoded) {
    const uint64_t nWanted = std::max<uint64_t>(1, nBytes / kBytesPerThread);
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned nMost = bDecoded ? nCores : kMaxThreads;
    return static_cast<unsigned>(std::min<uint64_t>({nWanted, nCores, nMost, static_cast<uint64_t>(nColumns)}));
}

unsigned SharesFor(unsigned nThreads, uint64_t nBytes, int nColumns, bool bDecoded) {
    if (!bDecoded || nThreads <= 1)
        return nThreads;
    const uint64_t nWanted = std::max<uint64_t>(nThreads, nBytes / kBytesPerShare);
    return static_cast<unsigned>(
        std::min<uint64_t>({nWanted, uint64_t{nThreads} * kSharesPerThread, static_cast<uint64_t>(nColumns)}));
}

// The frames a block of a source's block peaks holds, unless asked.
uint64_t BlockFramesOf(const SWaveSummary& summary) {
    const uint64_t nFrameBytes = std::max<uint64_t>(1, summary.lanes.nFrameBytes);
    const uint64_t nPeaks = summary.Frames() * static_cast<uint64_t>(summary.lanes.nLanes);
    return std::max({uint64_t{1}, (kBlockBytes + nFrameBytes - 1) / nFrameBytes,
                     (nPeaks + kMostBlockPeaks - 1) / kMostBlockPeaks});
}

// The whole source's block peaks answer for the view where they are of the
// file as it stands, seeking costs little, and the blocks the columns' edges
// cut are a small share of the view.
bool BlocksAnswer(const SWaveSummary* pWhole, const SWaveSummary& view, const SFileStamp& stamp) {
    if (!pWhole || pWhole->blockPeaks.empty() || !stamp.IsTaken() || stamp != pWhole->stamp || !view.bSeeksWell)
        return false;
    const WAVEFORMATEX &a = pWhole->fmt.rec, &b = view.fmt.rec;
    if (pWhole->nDataOffset != view.nDataOffset || pWhole->nAudioBytes != view.nAudioBytes ||
        pWhole->bDecoded != view.bDecoded || pWhole->fmt.type != view.fmt.type || a.nChannels != b.nChannels ||
        a.nBlockAlign != b.nBlockAlign || a.wBitsPerSample != b.wBitsPerSample)
        return false;
    const uint64_t nEdgeFrames = (static_cast<uint64_t>(view.nColumns) + 1) * pWhole->nBlockFrames;
    return nEdgeFrames * (view.bDecoded ? kDecodedBlocksWorthReading : kBlocksWorthReading) <=
           view.nEndFrame - view.nFirstFrame;
}

// The summary of the frames [nFirstFrame, nEndFrame), with block peaks
// where bBlocks, answered from pWhole's where they answer.
SSummaryResult Summarize(const CSourcePath& source, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                         const std::atomic<bool>& bCancel, bool bBlocks, uint64_t nBlockFrames,
                         const SWaveSummary* pWhole) {
    SSummaryResult result;
    // Taken before the file is read: a change from here on reads it again.
    const SFileStamp stamp = StampOf(source.Path());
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
    if (bBlocks && summary->lanes.nLanes > 0) {
        summary->nBlockFrames = nBlockFrames ? nBlockFrames : BlockFramesOf(*summary);
        summary->blockPeaks.assign(summary->Blocks() * static_cast<uint64_t>(summary->lanes.nLanes), SPeak{});
        summary->stamp = stamp;
    }
    const CColumnScale scale = summary->Scale();
    const SWaveSummary* pBlocks = BlocksAnswer(pWhole, *summary, stamp) ? pWhole : nullptr;
    // What is read: the edges' blocks alone, or every frame shown. A decoded
    // source's seek to each block costs more than its bytes.
    const uint64_t nBytes = (pBlocks && !layout.bDecoded
                                 ? (static_cast<uint64_t>(summary->nColumns) + 1) * pBlocks->nBlockFrames
                                 : scale.Frames()) *
                            summary->lanes.nFrameBytes;

    const unsigned nThreads = summary->lanes.nLanes == 0 ? 0
                              : layout.bSeeksWell    ? ThreadsFor(nBytes, summary->nColumns, layout.bDecoded)
                                                     : 1;
    const unsigned nShares = SharesFor(nThreads, nBytes, summary->nColumns, layout.bDecoded);
    std::vector<SSampleFailure> failures(nShares);
    std::vector<CColumnRange> shares;
    shares.reserve(nShares);
    for (unsigned i = 0; i < nShares; ++i) {
        const int nBegin = static_cast<int>(static_cast<uint64_t>(summary->nColumns) * i / nShares);
        const int nEnd = static_cast<int>(static_cast<uint64_t>(summary->nColumns) * (i + 1) / nShares);
        shares.emplace_back(*summary, scale, nBegin, nEnd, pBlocks);
    }
    // Each thread takes the next share not yet taken until none is left.
    std::atomic<unsigned> nNext{0};
    const auto RunShares = [&] {
        for (unsigned i; (i = nNext.fetch_add(1)) < nShares;)
            failures[i] = shares[i].Run(source, bCancel);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < nThreads; ++i)
        threads.emplace_back(RunShares);
    if (nThreads > 0)
        RunShares();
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
    for (CColumnRange& share : shares)
        share.MergeEdgeBlocks();
    result.eEnd = ESummaryEnd::Done;
    result.summary = std::move(summary);
    return result;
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
    for (int c = std::max(0, scale.ColumnOf(nBegin)); c <= nLast; ++c)
        peak = Merged(peak, At(nLane, c));
    return peak;
}

SSummaryResult SummarizeWave(const CSourcePath& source, int nColumns, const std::atomic<bool>& bCancel,
                             uint64_t nBlockFrames) {
    return Summarize(source, nColumns, 0, UINT64_MAX, bCancel, true, nBlockFrames, nullptr);
}

SSummaryResult SummarizeWaveRange(const CSourcePath& source, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                                  const std::atomic<bool>& bCancel, const SWaveSummary* pWhole) {
    return Summarize(source, nColumns, nFirstFrame, nEndFrame, bCancel, false, 0, pWhole);
}
