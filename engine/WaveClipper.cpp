#include "engine/WaveClipper.h"

#include "engine/Envelope.h"
#include "engine/ProgressTarget.h"
#include "engine/Riff.h"
#include "paths/Text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kProvisionalDataSize = 307200;
constexpr uint64_t kMaxRiffSize = UINT32_MAX;
constexpr int kTransferBlock = 1024;
// Runs of the middle shorter than this are not worth a system call of their own.
constexpr uint64_t kMinKernelCopy = 256 * 1024;
constexpr uint64_t kMaxFmtBytes = kWaveFormatExSize + UINT16_MAX;

// Whole samples only: 1024 bytes, or 1023 for 3-byte samples.
int TransferBlockSize(ESampleType type) {
    const int nSize = std::max(1, SampleSize(type));
    return kTransferBlock - kTransferBlock % nSize;
}

// The "fmt " body as the new file carries it: the 18-byte record, or the whole
// body of a longer (extensible) one, which common readers need whole.
std::vector<uint8_t> OutputFmtBody(const std::vector<uint8_t>& srcBody, const WAVEFORMATEX& fmt) {
    if (srcBody.size() > kWaveFormatExSize)
        return srcBody;
    std::vector<uint8_t> body(kWaveFormatExSize);
    StoreWaveFormat(fmt, body.data());
    return body;
}

// The bar's bookkeeping during one cut. The count passed is the offset in
// the sample data of the next byte to write; the bar shows how far that is
// into the segment, from 0 up to the segment's bytes. A call comes each time
// another second's worth of source bytes has passed, at most once per block,
// and once when the streaming is done.
class CCutProgress {
public:
    CCutProgress(CProgressTarget* pTarget, uint64_t nAvg, uint64_t nSegmentStart, uint64_t nSegmentBytes)
        : m_pTarget(pTarget), m_nAvg(nAvg), m_nMark(nAvg), m_nStart(nSegmentStart), m_nBytes(nSegmentBytes) {
        if (m_pTarget)
            m_pTarget->m_nBytesTotal = static_cast<int64_t>(m_nBytes);
    }

    // One block went by; the count passed is now nPassed.
    void AfterBlock(uint64_t nPassed) {
        if (!m_pTarget)
            return;
        ShowPassed(nPassed);
        if (nPassed >= m_nMark)
            Call();
    }

    // nBlocks whole blocks of nBlock bytes went by at once from nPassed on:
    // the calls they would have made one block at a time, worked out from
    // the marks they pass.
    void AfterBlocks(uint64_t nPassed, uint64_t nBlocks, uint64_t nBlock) {
        if (!m_pTarget || nBlocks == 0)
            return;
        const uint64_t nEnd = nPassed + nBlocks * nBlock;
        for (;;) {
            // The first block at whose end the count has reached the mark.
            const uint64_t nAhead = m_nMark > nPassed ? (m_nMark - nPassed + nBlock - 1) / nBlock : 1;
            if (nAhead > (nEnd - nPassed) / nBlock)
                break;
            nPassed += nAhead * nBlock;
            ShowPassed(nPassed);
            Call();
        }
        ShowPassed(nEnd);
    }

    // The streaming is done: the segment is complete.
    void Finish() {
        if (!m_pTarget)
            return;
        m_pTarget->m_nBytesDone = static_cast<int64_t>(m_nBytes);
        m_pTarget->UpdateProgress();
    }

private:
    void ShowPassed(uint64_t nPassed) {
        const uint64_t nInSegment = nPassed > m_nStart ? nPassed - m_nStart : 0;
        m_pTarget->m_nBytesDone = static_cast<int64_t>(std::min(nInSegment, m_nBytes));
    }
    void Call() {
        m_pTarget->UpdateProgress();
        m_nMark += m_nAvg;
    }

    CProgressTarget* m_pTarget;
    uint64_t m_nAvg;
    uint64_t m_nMark;
    uint64_t m_nStart;
    uint64_t m_nBytes;
};

uint64_t Padded(uint64_t n) { return n + (n & 1); }

uint64_t RoundUp(uint64_t n, uint64_t nStep) { return (n + nStep - 1) / nStep * nStep; }

}  // namespace

CWaveClipper::CWaveClipper(CProgressTarget* pProgress) : m_pProgress(pProgress) {}

CWaveClipper::~CWaveClipper() = default;

int CWaveClipper::Fail(EClipError eError, int nSystemError) {
    m_eError = eError;
    m_nSystemError = nSystemError;
    return 1;
}

int CWaveClipper::SetTimes(const SCutTimes& times) {
    m_times = times;
    return IsLengthBelowZones(times) ? Fail(EClipError::LengthBelowZones) : 0;
}

int CWaveClipper::Cut(const std::string& strSource, const std::string& strDest) {
    m_strSource = strSource;
    m_strDest = strDest;
    m_plan = SClipPlan();
    const int nResult = ClipFile();
    if (m_pProgress) {
        m_pProgress->m_nBytesTotal = 0;
        m_pProgress->UpdateProgress();
    }
    return nResult;
}

// Everything ClipFile learns of the source before it writes.
struct CWaveClipper::SSource {
    CRiffReader reader;
    std::vector<uint8_t> fmtBody;
    SWaveFormat fmt;
    uint64_t nDataSize = 0;     // D, as the "data" chunk says
    uint64_t nDataInFile = 0;   // bytes from the start of the data to the end of the file
    // The whole frames of sample data: the data chunk as far as the file
    // holds it, up to the last whole frame.
    uint64_t nAudioBytes = 0;
};

int CWaveClipper::ClipFile() {
    m_strSource = TrimTrailingSpace(m_strSource);
    if (m_strSource.empty())
        return 1;
    m_strDest = TrimTrailingSpace(m_strDest);
    if (m_strDest.empty())
        return 1;
    if (m_strSource.size() > kMaxPathBytes)
        return Fail(EClipError::PathTooLong);

    SSource src;
    if (int nResult = OpenSource(src))
        return nResult;
    m_plan = MakeClipPlan(m_times, src.fmt.rec);
    m_extent = {src.nAudioBytes, m_plan.dwStart, m_plan.dwEnd, src.fmt.rec.nAvgBytesPerSec};
    if (OutputRiffSize(src) > kMaxRiffSize)
        return Fail(EClipError::TooLarge);
    if (m_strDest.size() > kMaxPathBytes)
        return Fail(EClipError::PathTooLong);

    CRiffWriter dst;
    if (!dst.Create(m_strDest))
        return Fail(EClipError::Create, dst.Error());
    SChunk riff, data;
    if (!WriteHeader(dst, OutputFmtBody(src.fmtBody, src.fmt.rec), riff, data))
        return Fail(EClipError::Write, dst.Error());
    if (int nResult = Stream(src, dst))
        return nResult;
    src.reader.Close();
    if (!dst.Ascend(data) || !dst.Ascend(riff) || !dst.Commit())
        return Fail(EClipError::Write, dst.Error());
    return 0;
}

int CWaveClipper::OpenSource(SSource& src) {
    CRiffReader& in = src.reader;
    if (!in.Open(m_strSource))
        return Fail(EClipError::Open, in.Error());
    SChunk riff, fmt, data;
    if (!in.SeekStart() || !in.DescendRiff(MakeFourCC("WAVE"), riff))
        return Fail(EClipError::NotWave, in.Error());
    if (!in.DescendChunk(MakeFourCC("fmt "), riff, fmt))
        return Fail(EClipError::NoFmt, in.Error());
    // A damaged size must not make us allocate what the file does not hold,
    // nor more than any format record can be: 18 bytes and cbSize more.
    if (fmt.cksize > in.Remaining() || fmt.cksize > kMaxFmtBytes)
        return Fail(EClipError::ReadFmt, in.Error());
    src.fmtBody.assign(fmt.cksize, 0);
    if (in.Read(src.fmtBody.data(), src.fmtBody.size()) != static_cast<int64_t>(fmt.cksize))
        return Fail(EClipError::ReadFmt, in.Error());
    src.fmt.rec = ParseWaveFormat(src.fmtBody.data(), src.fmtBody.size());
    src.fmt.type = SampleTypeOf(src.fmtBody.data(), src.fmtBody.size());
    in.Ascend(fmt);  // the search for "data" decides whether this went wrong
    if (!in.DescendChunk(MakeFourCC("data"), riff, data))
        return Fail(EClipError::NoData, in.Error());
    if (src.fmt.type == ESampleType::Unsupported)
        return Fail(EClipError::Unsupported);
    src.nDataSize = data.cksize;
    src.nDataInFile = in.Remaining();
    src.nAudioBytes = std::min(src.nDataSize, src.nDataInFile);
    if (src.fmt.rec.nBlockAlign != 0)
        src.nAudioBytes -= src.nAudioBytes % src.fmt.rec.nBlockAlign;
    return 0;
}

uint64_t CWaveClipper::OutputRiffSize(const SSource& src) const {
    // The bytes the plan will write: whole samples from the first one at or
    // past the start up to the first one at or past the segment's end, no
    // further than the data chunk and the file.
    const uint64_t nItem = static_cast<uint64_t>(SampleSize(src.fmt.type));
    const uint64_t nFirst = RoundUp(m_plan.dwStart, nItem);
    const uint64_t nLast = std::min({RoundUp(m_plan.dwEnd, nItem), src.nDataSize, src.nDataInFile});
    const uint64_t nSamples = nLast > nFirst ? nLast - nFirst : 0;
    const uint64_t nFmt = std::max<uint64_t>(src.fmtBody.size(), kWaveFormatExSize);
    return 4 + 8 + Padded(nFmt) + 8 + Padded(nSamples);
}

bool CWaveClipper::WriteHeader(CRiffWriter& dst, const std::vector<uint8_t>& fmtBody, SChunk& riff,
                               SChunk& data) {
    SChunk fmt;
    return dst.CreateRiff(MakeFourCC("WAVE"), riff) &&
           dst.CreateChunk(MakeFourCC("fmt "), static_cast<uint32_t>(fmtBody.size()), fmt) &&
           dst.Write(fmtBody.data(), fmtBody.size()) && dst.Ascend(fmt) &&
           dst.CreateChunk(MakeFourCC("data"), kProvisionalDataSize, data);
}

uint64_t CWaveClipper::SegmentBytes(const SSource& src) const {
    // The window, no more than the whole frames of data after its start: a
    // segment that runs past the data ends its bar full, one that starts
    // past it has nothing to show.
    const uint64_t nData = std::min(src.nDataSize, src.nDataInFile);
    uint64_t nLeft = nData > m_plan.dwStart ? nData - m_plan.dwStart : 0;
    if (src.fmt.rec.nBlockAlign != 0)
        nLeft -= nLeft % src.fmt.rec.nBlockAlign;
    return std::min(m_plan.dwWindow, nLeft);
}

uint64_t CWaveClipper::MiddleBlocksAhead(const SSource& src, uint64_t dwPos, uint64_t nBlock) const {
    // Whole blocks from dwPos on that lie in the middle, in the segment, in
    // the data chunk and in the file: the envelope would leave them as they are.
    if (dwPos < m_plan.dwFadeInEnd)
        return 0;
    const uint64_t dwEnd =
        std::min({m_plan.dwSustainEnd, m_plan.dwEnd, src.nDataSize, dwPos + src.reader.Remaining()});
    return dwEnd > dwPos ? (dwEnd - dwPos) / nBlock : 0;
}

int CWaveClipper::CopyMiddle(SSource& src, CRiffWriter& dst, uint64_t dwPos, uint64_t nBlock, uint64_t& nCopied,
                             bool& bKernelCopy) {
    nCopied = 0;
    const uint64_t nMiddle = MiddleBlocksAhead(src, dwPos, nBlock);
    if (nMiddle * nBlock < kMinKernelCopy)
        return 0;
    if (!dst.CopyBlocks(src.reader.Fd(), src.reader.Tell(), nMiddle, nBlock, nCopied))
        return Fail(EClipError::Write, dst.Error());
    if (nCopied > 0 && !src.reader.Skip(nCopied * nBlock))
        return Fail(EClipError::Read, src.reader.Error());
    // A copy that comes up short is not tried again: the rest goes block by block.
    bKernelCopy = nCopied == nMiddle;
    return 0;
}

int CWaveClipper::Stream(SSource& src, CRiffWriter& dst) {
    const auto nBlock = static_cast<uint64_t>(TransferBlockSize(src.fmt.type));
    const uint64_t nData = src.nDataSize;
    CEnvelope envelope(m_plan, src.fmt);
    CCutProgress progress(m_pProgress, src.fmt.rec.nAvgBytesPerSec, m_plan.dwStart, SegmentBytes(src));
    uint64_t nPassed = 0;  // offset in the sample data of the next byte to write

    // Blocks that go by without the envelope's walk, which would have left
    // them as they are: all or none of their bytes written.
    auto PassBlocks = [&](uint64_t nBlocks) {
        envelope.Pass(nBlocks * nBlock);
        progress.AfterBlocks(nPassed, nBlocks, nBlock);
        nPassed += nBlocks * nBlock;
    };

    // Whole blocks before the window are passed over unread: none of their
    // bytes is written.
    const uint64_t nSkipped = std::min(m_plan.dwStart / nBlock, src.reader.Remaining() / nBlock);
    if (nSkipped > 0 && !src.reader.Skip(nSkipped * nBlock))
        return Fail(EClipError::Read, src.reader.Error());
    PassBlocks(nSkipped);

    bool bKernelCopy = true;
    for (;;) {
        if (bKernelCopy) {
            uint64_t nCopied = 0;
            if (int nResult = CopyMiddle(src, dst, envelope.Pos(), nBlock, nCopied, bKernelCopy))
                return nResult;
            PassBlocks(nCopied);
        }

        uint8_t* pBlock = nullptr;
        const int64_t n = src.reader.ReadView(pBlock, static_cast<size_t>(nBlock));
        if (n == 0)
            break;
        if (n < 0)
            return Fail(EClipError::Read, src.reader.Error());
        int nFirst = 0;
        const int nEnd = envelope.Apply(pBlock, static_cast<int>(n), nFirst);
        nPassed += static_cast<uint64_t>(nFirst);
        if (nEnd > nFirst && nPassed < nData) {
            const uint64_t nOut = std::min<uint64_t>(static_cast<uint64_t>(nEnd - nFirst), nData - nPassed);
            if (!dst.Write(pBlock + nFirst, static_cast<size_t>(nOut)))
                return Fail(EClipError::Write, dst.Error());
            nPassed += nOut;
        }
        progress.AfterBlock(nPassed);
        if (static_cast<uint64_t>(nEnd) != nBlock)
            break;
    }
    progress.Finish();
    return 0;
}
