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

const char kErrLength[] = "WaveLength < (HeadBlank + Fade-in + Fade-out + TailBlank)";
const char kErrPathTooLong[] =
    "The filename should not be longer than 4096 bytes, including the terminating NULL character.";
const char kErrOpen[] = "Failed to open file.";
const char kErrNotWave[] = "Not a waveform-audio file.";
const char kErrNoFmt[] = "Unable to locate 'fmt' chunk.";
const char kErrReadFmt[] = "Error reading 'fmt' chunk.";
const char kErrNoData[] = "Unable to locate 'data' chunk.";
const char kErrUnsupported[] = "Unsupported wave format.";
const char kErrTooLarge[] = "The new wave file would exceed 4 GB.";
const char kErrCreate[] = "wavefile create error. bad filename?";
const char kErrWrite[] = "error of wavefile writing.";
const char kErrRead[] = "Error of reading wavefile.";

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

uint64_t Padded(uint64_t n) { return n + (n & 1); }

uint64_t RoundUp(uint64_t n, uint64_t nStep) { return (n + nStep - 1) / nStep * nStep; }

}  // namespace

CWaveClipper::CWaveClipper(CProgressTarget* pTarget) : m_pProgress(pTarget) {}

CWaveClipper::~CWaveClipper() = default;

int CWaveClipper::Fail(const char* pszMessage) {
    m_strError = pszMessage;
    return 1;
}

int CWaveClipper::SetTimes(const SCutTimes& times) {
    m_times = times;
    return IsLengthBelowZones(times) ? Fail(kErrLength) : 0;
}

uint64_t CWaveClipper::MsToBytes(const WAVEFORMATEX& fmt, uint32_t dwMs) {
    const double dBytes = static_cast<double>(fmt.nAvgBytesPerSec) * static_cast<double>(dwMs) * 0.001;
    uint64_t x = static_cast<uint64_t>(dBytes);
    const uint64_t nAlign = fmt.nBlockAlign;
    if (nAlign != 0 && x % nAlign != 0)
        x += nAlign - x % nAlign;
    return x;
}

void CWaveClipper::ComputePlan(const WAVEFORMATEX& fmt) {
    auto B = [&fmt](uint32_t dwMs) { return MsToBytes(fmt, dwMs); };
    // The middle is converted as one time, not as the window less the zones.
    const SCutTimes& t = m_times;
    const uint32_t dwMiddle = t.dwLength - t.dwHeadBlank - t.dwFadeIn - t.dwTailBlank - t.dwFadeOut;
    m_dwWindow = B(t.dwLength);
    m_dwStart = B(t.dwFrom);
    m_dwHeadEnd = m_dwStart + B(t.dwHeadBlank);
    m_dwFadeInEnd = m_dwHeadEnd + B(t.dwFadeIn);
    m_dwSustainEnd = m_dwFadeInEnd + B(dwMiddle);
    m_dwFadeOutEnd = m_dwSustainEnd + B(t.dwFadeOut);
    m_dwTailEnd = m_dwFadeOutEnd + B(t.dwTailBlank);
}

int CWaveClipper::ApplyEnvelope(uint8_t* pBlock, int nCount, const SWaveFormat& fmt, int& nFirst) {
    if (m_dwPos == 0)
        ComputePlan(fmt.rec);
    nFirst = nCount;
    if (nCount <= 0)
        return 0;

    // A sample belongs to the zone its first byte lies in. Samples start at
    // multiples of their size, so each boundary becomes the index of the first
    // sample at or past it.
    const uint64_t nItem = static_cast<uint64_t>(std::max(1, SampleSize(fmt.type)));
    const uint64_t dwPos0 = m_dwPos;
    const auto count = static_cast<uint64_t>(nCount);
    auto IndexOf = [&](uint64_t dwBoundary) -> uint64_t {
        if (dwBoundary <= dwPos0)
            return 0;
        return std::min(RoundUp(dwBoundary - dwPos0, nItem), count);
    };

    const uint64_t iEnd = IndexOf(std::min(m_dwStart + m_dwWindow, m_dwTailEnd));
    const uint64_t iStart = IndexOf(m_dwStart);
    if (iStart < iEnd)
        nFirst = static_cast<int>(iStart);

    enum class EZone { Blank, FadeIn, Middle, FadeOut };
    const struct {
        uint64_t dwBegin, dwEnd;
        EZone zone;
    } zones[] = {
        {m_dwStart, m_dwHeadEnd, EZone::Blank},
        {m_dwHeadEnd, m_dwFadeInEnd, EZone::FadeIn},
        {m_dwFadeInEnd, m_dwSustainEnd, EZone::Middle},
        {m_dwSustainEnd, m_dwFadeOutEnd, EZone::FadeOut},
        {m_dwFadeOutEnd, m_dwTailEnd, EZone::Blank},
    };
    for (const auto& z : zones) {
        const uint64_t iBegin = IndexOf(z.dwBegin);
        const uint64_t iZoneEnd = std::min(IndexOf(z.dwEnd), iEnd);
        if (iBegin >= iZoneEnd || z.zone == EZone::Middle)
            continue;
        if (z.zone == EZone::Blank)
            ShapeBlank(pBlock, iBegin, iZoneEnd, fmt.type);
        else
            ShapeFade(pBlock, iBegin, iZoneEnd, count, dwPos0, fmt.type,
                      SFade{z.dwBegin, z.dwEnd, z.zone == EZone::FadeIn});
    }

    m_dwPos += iEnd;
    return static_cast<int>(iEnd);
}

int CWaveClipper::Cut(const std::string& strSource, const std::string& strDest) {
    m_strSource = strSource;
    m_strDest = strDest;
    m_dwPos = m_dwSustainEnd = m_dwStart = m_dwFadeInEnd = m_dwHeadEnd = 0;
    m_dwWindow = m_dwFadeOutEnd = m_dwTailEnd = 0;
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
};

int CWaveClipper::ClipFile() {
    m_strSource = TrimTrailingSpace(m_strSource);
    if (m_strSource.empty())
        return 1;
    m_strDest = TrimTrailingSpace(m_strDest);
    if (m_strDest.empty())
        return 1;
    if (m_strSource.size() > kMaxPathBytes)
        return Fail(kErrPathTooLong);

    SSource src;
    if (int nResult = OpenSource(src))
        return nResult;
    ComputePlan(src.fmt.rec);
    if (OutputRiffSize(src) > kMaxRiffSize)
        return Fail(kErrTooLarge);
    if (m_strDest.size() > kMaxPathBytes)
        return Fail(kErrPathTooLong);

    CRiffWriter dst;
    if (!dst.Create(m_strDest))
        return Fail(kErrCreate);
    SChunk riff, data;
    if (!WriteHeader(dst, OutputFmtBody(src.fmtBody, src.fmt.rec), riff, data))
        return Fail(kErrWrite);
    if (int nResult = Stream(src, dst))
        return nResult;
    src.reader.Close();
    if (!dst.Ascend(data) || !dst.Ascend(riff) || !dst.Commit())
        return Fail(kErrWrite);
    return 0;
}

int CWaveClipper::OpenSource(SSource& src) {
    CRiffReader& in = src.reader;
    if (!in.Open(m_strSource))
        return Fail(kErrOpen);
    SChunk riff, fmt, data;
    if (!in.SeekStart() || !in.DescendRiff(MakeFourCC("WAVE"), riff))
        return Fail(kErrNotWave);
    if (!in.DescendChunk(MakeFourCC("fmt "), riff, fmt))
        return Fail(kErrNoFmt);
    // A damaged size must not make us allocate what the file does not hold,
    // nor more than any format record can be: 18 bytes and cbSize more.
    if (fmt.cksize > in.Remaining() || fmt.cksize > kMaxFmtBytes)
        return Fail(kErrReadFmt);
    src.fmtBody.assign(fmt.cksize, 0);
    if (in.Read(src.fmtBody.data(), src.fmtBody.size()) != static_cast<int64_t>(fmt.cksize))
        return Fail(kErrReadFmt);
    src.fmt.rec = ParseWaveFormat(src.fmtBody.data(), src.fmtBody.size());
    src.fmt.type = SampleTypeOf(src.fmtBody.data(), src.fmtBody.size());
    in.Ascend(fmt);  // the search for "data" decides whether this went wrong
    if (!in.DescendChunk(MakeFourCC("data"), riff, data))
        return Fail(kErrNoData);
    if (src.fmt.type == ESampleType::Unsupported)
        return Fail(kErrUnsupported);
    src.nDataSize = data.cksize;
    src.nDataInFile = in.Remaining();
    return 0;
}

uint64_t CWaveClipper::OutputRiffSize(const SSource& src) const {
    // The bytes the plan will write: whole samples from the first one at or
    // past the start up to the first one at or past the end of the window part,
    // no further than the data chunk and the file.
    const uint64_t nItem = static_cast<uint64_t>(SampleSize(src.fmt.type));
    const uint64_t nFirst = RoundUp(m_dwStart, nItem);
    const uint64_t nLast = std::min({RoundUp(std::min(m_dwStart + m_dwWindow, m_dwTailEnd), nItem),
                                     src.nDataSize, src.nDataInFile});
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
    uint64_t nLeft = nData > m_dwStart ? nData - m_dwStart : 0;
    if (src.fmt.rec.nBlockAlign != 0)
        nLeft -= nLeft % src.fmt.rec.nBlockAlign;
    return std::min(m_dwWindow, nLeft);
}

uint64_t CWaveClipper::MiddleBlocksAhead(const SSource& src, int nBlock) const {
    // Whole blocks from here on that lie in the middle, in the window, in the
    // data chunk and in the file: the envelope would write them as they are.
    if (m_dwPos < m_dwFadeInEnd)
        return 0;
    const uint64_t dwEnd = std::min({m_dwSustainEnd, m_dwStart + m_dwWindow, m_dwTailEnd, src.nDataSize,
                                     m_dwPos + src.reader.Remaining()});
    return dwEnd > m_dwPos ? (dwEnd - m_dwPos) / static_cast<uint64_t>(nBlock) : 0;
}

int CWaveClipper::Stream(SSource& src, CRiffWriter& dst) {
    const int nBlock = TransferBlockSize(src.fmt.type);
    const auto nAvg = static_cast<int64_t>(src.fmt.rec.nAvgBytesPerSec);
    const auto nData = static_cast<int64_t>(src.nDataSize);
    const auto nSegmentStart = static_cast<int64_t>(m_dwStart);
    const auto nSegmentBytes = static_cast<int64_t>(SegmentBytes(src));
    int64_t r = 0;  // offset in the sample data of the next byte to write
    int64_t nMark = nAvg;
    if (m_pProgress)
        m_pProgress->m_nBytesTotal = nSegmentBytes;
    // Shown: the segment's bytes passed. Asked for: once per second's worth
    // of source bytes passed, at most once a block.
    auto AfterBlock = [&] {
        if (!m_pProgress)
            return;
        m_pProgress->m_nBytesDone = std::clamp<int64_t>(r - nSegmentStart, 0, nSegmentBytes);
        if (r >= nMark) {
            m_pProgress->UpdateProgress();
            nMark += nAvg;
        }
    };
    // Blocks that went past without the envelope: it would have left them as
    // they are, all or none of their bytes written.
    auto PassBlocks = [&](uint64_t nBlocks) {
        for (uint64_t i = 0; i < nBlocks; ++i) {
            m_dwPos += nBlock;
            r += nBlock;
            AfterBlock();
        }
    };

    // Whole blocks before the window are passed over unread: none of their
    // bytes is written.
    const uint64_t nSkipped = std::min(m_dwStart / nBlock, src.reader.Remaining() / nBlock);
    if (nSkipped > 0 && !src.reader.Skip(nSkipped * nBlock))
        return Fail(kErrRead);
    PassBlocks(nSkipped);

    bool bKernelCopy = true;  // until a copy comes up short: then block by block
    for (;;) {
        // The untouched middle goes from file to file inside the kernel.
        const uint64_t nMiddle = bKernelCopy ? MiddleBlocksAhead(src, nBlock) : 0;
        if (nMiddle * nBlock >= kMinKernelCopy) {
            uint64_t nCopied = 0;
            if (!dst.CopyBlocks(src.reader.Fd(), src.reader.Tell(), nMiddle, nBlock, nCopied))
                return Fail(kErrWrite);
            if (nCopied > 0 && !src.reader.Skip(nCopied * nBlock))
                return Fail(kErrRead);
            PassBlocks(nCopied);
            bKernelCopy = nCopied == nMiddle;
        }

        uint8_t* pBlock = nullptr;
        const int64_t n = src.reader.ReadView(pBlock, static_cast<size_t>(nBlock));
        if (n == 0)
            break;
        if (n < 0)
            return Fail(kErrRead);
        int nFirst = 0;
        const int nEnd = ApplyEnvelope(pBlock, static_cast<int>(n), src.fmt, nFirst);
        r += nFirst;
        if (nEnd > nFirst && r < nData) {
            const int64_t nOut = std::min<int64_t>(nEnd - nFirst, nData - r);
            if (!dst.Write(pBlock + nFirst, static_cast<size_t>(nOut)))
                return Fail(kErrWrite);
            r += nOut;
        }
        AfterBlock();
        if (nEnd != nBlock)
            break;
    }
    if (m_pProgress) {
        m_pProgress->m_nBytesDone = nSegmentBytes;
        m_pProgress->UpdateProgress();
    }
    return 0;
}
