// SPDX-License-Identifier: MIT
#include "engine/WaveClipper.h"

#include "engine/Envelope.h"
#include "engine/ProgressTarget.h"
#include "engine/Riff.h"
#include "engine/SampleIo.h"
#include "engine/SoundFile.h"
#include "engine/WaveSource.h"
#include "paths/Text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace {

// What LongFormLimit says.
std::atomic<uint64_t> g_nLongFormLimit{kMaxRiffSize};

constexpr uint32_t kProvisionalDataSize = 307200;
// The RF64 form's 64-bit sizes, the ds64 chunk included.
constexpr uint64_t kMaxRf64RiffSize = UINT64_MAX - kDs64ChunkBytes;
constexpr int kTransferBlock = 1024;
// Runs of the middle shorter than this are not worth a system call of their own.
constexpr uint64_t kMinKernelCopy = 256 * 1024;

// The middle goes in pieces sized by the time they take: each piece returns
// to the host, which keeps the window alive and may stop the cut, so one
// should take well under a screen frame; yet pieces of a second of audio
// cost ext4 a fifth of the copy's time in calls. The first piece is a guess; each later one is
// what the last one's speed copies in the time aimed at, never growing more
// than fourfold at a time, within bounds that keep a stalled disk from
// holding the host long and a quick one from making many calls.
class CPieceSizer {
public:
    explicit CPieceSizer(uint64_t nBlock) : m_nBlock(nBlock), m_nBytes(kFirst) {}

    uint64_t Blocks() const { return std::max<uint64_t>(1, m_nBytes / m_nBlock); }

    void Took(uint64_t nBytes, std::chrono::steady_clock::duration took) {
        const auto nNs = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
        const double dNext = static_cast<double>(nBytes) * kAimNs / static_cast<double>(nNs);
        const double dMax = std::min<double>(kMax, 4.0 * static_cast<double>(m_nBytes));
        m_nBytes = static_cast<uint64_t>(std::clamp<double>(dNext, kMin, dMax));
    }

private:
    static constexpr uint64_t kFirst = 1024 * 1024;
    static constexpr uint64_t kMin = 256 * 1024;
    static constexpr uint64_t kMax = 64 * 1024 * 1024;
    static constexpr double kAimNs = 8e6;  // half a frame
    const uint64_t m_nBlock;
    uint64_t m_nBytes;
};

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

    // One block went by; the count passed is now nPassed. True when that
    // made a call.
    bool AfterBlock(uint64_t nPassed) {
        if (!m_pTarget)
            return false;
        ShowPassed(nPassed);
        if (nPassed < m_nMark)
            return false;
        Call();
        return true;
    }

    // The blocks of nBlock bytes from nPassed on up to the one at whose end
    // the next call comes; without a target, as many as there may be.
    uint64_t BlocksToNextCall(uint64_t nPassed, uint64_t nBlock) const {
        if (!m_pTarget)
            return UINT64_MAX;
        return m_nMark > nPassed ? (m_nMark - nPassed + nBlock - 1) / nBlock : 1;
    }

    // nBlocks whole blocks of nBlock bytes went by at once from nPassed on:
    // the calls they would have made one block at a time, worked out from
    // the marks they pass.
    void AfterBlocks(uint64_t nPassed, uint64_t nBlocks, uint64_t nBlock) {
        if (!m_pTarget || nBlocks == 0)
            return;
        const uint64_t nEnd = nPassed + nBlocks * nBlock;
        for (;;) {
            const uint64_t nAhead = BlocksToNextCall(nPassed, nBlock);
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

    bool StopAsked() const { return m_pTarget && m_pTarget->ShouldStop(); }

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

// One cut's pass over the source's sample data, from its first byte to the
// segment's end: whole blocks before the window are passed over unread, long
// runs of the middle are copied as they are, and every other block is read,
// shaped by the envelope and written as far as it lies in the segment.
// Between two pieces (a piece of the middle, or the blocks from one progress
// call to the next) the host may stop the cut.
class CSegmentStream {
public:
    CSegmentStream(CSampleInput& in, CSampleOutput& out, const SClipPlan& plan, const SWaveFormat& fmt,
                   uint64_t nAudioBytes, CCutProgress& progress)
        : m_in(in), m_out(out), m_plan(plan), m_envelope(plan, fmt),
          m_nBlock(static_cast<uint64_t>(TransferBlockSize(fmt.type))), m_nAudioBytes(nAudioBytes),
          m_progress(progress) {}

    EClipError Run() {
        if (EClipError eError = SkipToWindow(); eError != EClipError::None)
            return eError;
        for (bool bMore = true; bMore;) {
            if (m_bCopyMiddle) {
                if (EClipError eError = CopyMiddle(); eError != EClipError::None)
                    return eError;
            }
            if (EClipError eError = ShapeBlock(bMore); eError != EClipError::None)
                return eError;
        }
        m_progress.Finish();
        return EClipError::None;
    }

private:
    // None of the bytes of the whole blocks before the window is written.
    EClipError SkipToWindow() {
        const uint64_t nBlocks = std::min(m_plan.dwStart / m_nBlock, m_in.Remaining() / m_nBlock);
        if (nBlocks > 0 && !m_in.Skip(nBlocks * m_nBlock))
            return EClipError::Read;
        PassBlocks(nBlocks);
        return EClipError::None;
    }

    // Whole blocks from the envelope's position on that lie in the middle, in
    // the segment and in the sample data: the envelope would leave them as
    // they are.
    uint64_t MiddleBlocksAhead() const {
        const uint64_t qwPos = m_envelope.Pos();
        if (qwPos < m_plan.dwFadeInEnd)
            return 0;
        const uint64_t qwEnd = std::min({m_plan.dwSustainEnd, m_plan.qwEnd, m_nAudioBytes});
        return qwEnd > qwPos ? (qwEnd - qwPos) / m_nBlock : 0;
    }

    // The middle ahead, when it is long enough, goes from file to file in
    // pieces: inside the kernel where its bytes lie at the same place within
    // a page in both files, and through memory in large reads and writes
    // where they do not (a source with a 16-byte "fmt " chunk, the common
    // one), since the kernel copies misaligned bytes at a fraction of the
    // speed. The progress calls the bytes of a piece pass come after it, in
    // the order and with the counts they would have had block by block. A
    // copy that comes up short is not tried again: the rest goes block by
    // block, with the same bytes and the same progress.
    EClipError CopyMiddle() {
        uint64_t nBlocks = MiddleBlocksAhead();
        if (nBlocks * m_nBlock < kMinKernelCopy)
            return EClipError::None;
        const bool bInKernel = m_in.Fd() >= 0 && m_out.LinesUpWith(m_in.Tell());
        CPieceSizer sizer(m_nBlock);
        while (nBlocks > 0) {
            const uint64_t nPiece = std::min(nBlocks, sizer.Blocks());
            uint64_t nCopied = 0;
            const auto began = std::chrono::steady_clock::now();
            const EClipError eError = bInKernel ? CopyInKernel(nPiece, nCopied) : CopyThroughMemory(nPiece, nCopied);
            if (eError != EClipError::None)
                return eError;
            sizer.Took(nCopied * m_nBlock, std::chrono::steady_clock::now() - began);
            if (nCopied < nPiece) {
                m_bCopyMiddle = false;
                return EClipError::None;
            }
            nBlocks -= nPiece;
            if (m_progress.StopAsked())
                return EClipError::Stopped;
        }
        return EClipError::None;
    }

    EClipError CopyInKernel(uint64_t nBlocks, uint64_t& nCopied) {
        if (!m_out.CopyBlocks(m_in.Fd(), m_in.Tell(), nBlocks, m_nBlock, nCopied))
            return EClipError::Write;
        if (nCopied > 0 && !m_in.Skip(nCopied * m_nBlock))
            return EClipError::Read;
        PassBlocks(nCopied);
        return EClipError::None;
    }

    // As many blocks as the reader's buffer holds at a time; the bytes are
    // copied once more on the way, which costs less than a misaligned copy.
    EClipError CopyThroughMemory(uint64_t nBlocks, uint64_t& nCopied) {
        const uint64_t nViewBlocks = CFileReader::kBufferSize / m_nBlock;  // the most a view of a WAV source holds
        nCopied = 0;
        while (nCopied < nBlocks) {
            const uint64_t nWanted = std::min(nBlocks - nCopied, nViewBlocks) * m_nBlock;
            uint8_t* pView = nullptr;
            const uint64_t nThere = std::min(nWanted, m_in.Remaining());  // as in ShapeBlock
            const int64_t n = m_in.ReadView(pView, static_cast<size_t>(nWanted));
            if (n < 0)
                return EClipError::Read;
            if (static_cast<uint64_t>(n) < nThere)
                return EClipError::SourceChanged;
            const uint64_t nWhole = static_cast<uint64_t>(n) / m_nBlock;
            if (!m_out.Write(pView, static_cast<size_t>(nWhole * m_nBlock)))
                return EClipError::Write;
            PassBlocks(nWhole);
            nCopied += nWhole;
            if (static_cast<uint64_t>(n) < nWanted) {
                // The data ends early: a part block goes the ordinary way.
                if (!m_in.Seek(m_in.Tell() - (static_cast<uint64_t>(n) - nWhole * m_nBlock)))
                    return EClipError::Read;
                break;
            }
        }
        return EClipError::None;
    }

    // Blocks that went by without the envelope's walk: all or none of their
    // bytes written.
    void PassBlocks(uint64_t nBlocks) {
        m_envelope.Pass(nBlocks * m_nBlock);
        m_progress.AfterBlocks(m_nPassed, nBlocks, m_nBlock);
        m_nPassed += nBlocks * m_nBlock;
    }

    // The next block; bMore is false once the data or the segment has ended.
    EClipError ShapeBlock(bool& bMore) {
        bMore = false;
        uint8_t* pBlock = nullptr;
        // The file held these bytes at the start: fewer now, and another
        // program cut it short while it was read.
        const uint64_t nThere = std::min(m_nBlock, m_in.Remaining());
        const int64_t n = m_in.ReadView(pBlock, static_cast<size_t>(m_nBlock));
        if (n < 0)
            return EClipError::Read;
        if (static_cast<uint64_t>(n) < nThere)
            return EClipError::SourceChanged;
        if (n == 0)
            return EClipError::None;
        int nFirst = 0;
        const int nEnd = m_envelope.Apply(pBlock, static_cast<int>(n), nFirst);
        m_nPassed += static_cast<uint64_t>(nFirst);
        if (nEnd > nFirst && m_nPassed < m_nAudioBytes) {
            const uint64_t nOut = std::min<uint64_t>(static_cast<uint64_t>(nEnd - nFirst), m_nAudioBytes - m_nPassed);
            if (!m_out.Write(pBlock + nFirst, static_cast<size_t>(nOut)))
                return EClipError::Write;
            m_nPassed += nOut;
        }
        if (m_progress.AfterBlock(m_nPassed) && m_progress.StopAsked())
            return EClipError::Stopped;
        bMore = static_cast<uint64_t>(nEnd) == m_nBlock && m_nPassed < m_nAudioBytes;
        return EClipError::None;
    }

    CSampleInput& m_in;
    CSampleOutput& m_out;
    const SClipPlan& m_plan;
    CEnvelope m_envelope;
    const uint64_t m_nBlock;
    const uint64_t m_nAudioBytes;  // the sample data the cut may use
    CCutProgress& m_progress;
    uint64_t m_nPassed = 0;  // offset in the sample data of the next byte to write
    bool m_bCopyMiddle = true;
};

uint64_t Padded(uint64_t n) { return n + (n & 1); }

uint64_t RoundUp(uint64_t n, uint64_t nStep) { return (n + nStep - 1) / nStep * nStep; }

}  // namespace

uint64_t LongFormLimit() { return g_nLongFormLimit.load(std::memory_order_relaxed); }

CScopedLongFormLimit::CScopedLongFormLimit(uint64_t nLimit) : m_nSaved(g_nLongFormLimit.exchange(nLimit)) {}

CScopedLongFormLimit::~CScopedLongFormLimit() { g_nLongFormLimit = m_nSaved; }

CWaveClipper::CWaveClipper(CProgressTarget* pProgress) : m_pProgress(pProgress) {}

CWaveClipper::~CWaveClipper() = default;

int CWaveClipper::Fail(EClipError eError, int nSystemError, const std::string& strReason) {
    m_eError = eError;
    m_nSystemError = nSystemError;
    m_strReason = strReason;
    return 1;
}

std::string CWaveClipper::GetErrorText() const {
    std::string strText = ClipErrorText(m_eError);
    if (!m_strReason.empty())
        strText += " (" + m_strReason + ")";
    return strText;
}

int CWaveClipper::SetTimes(const SCutTimes& times) {
    m_times = times;
    return IsLengthBelowZones(times) ? Fail(EClipError::LengthBelowZones) : 0;
}

int CWaveClipper::Cut(const CSourcePath& source, const std::string& strDest) {
    m_folderFlush.Flush();  // one left untaken
    m_source = source;
    m_strDest = strDest;
    m_plan = SClipPlan();
    const int nResult = ClipFile();
    if (m_pProgress) {
        m_pProgress->m_nBytesTotal = 0;
        m_pProgress->UpdateProgress();
    }
    return nResult;
}

int CWaveClipper::ClipFile() {
    if (m_source.IsBlank())
        return 1;
    m_strDest = TrimTrailingSpace(m_strDest);
    if (m_strDest.empty())
        return 1;

    int nSystemError = 0;
    // A WAV source goes by the project's own reader, whatever it is cut into.
    if (IsRiffSource(m_source)) {
        SWaveSource src;
        if (EClipError eError = OpenWaveSource(m_source, src, nSystemError); eError != EClipError::None)
            return Fail(eError, nSystemError);
        CRiffSampleInput in(src.reader);
        return ClipFrom({src.fmt, src.fmtBody, src.nAudioBytes, "wav", false, {}}, in, [&src] {
            src.reader.Close();
            return true;
        });
    }
    CSoundReader reader;
    if (EClipError eError = reader.Open(m_source, nSystemError); eError != EClipError::None)
        return Fail(eError, nSystemError, reader.Reason());
    CSoundSampleInput in(reader);
    const uint64_t nAudioBytes = reader.Frames() * reader.Format().rec.nBlockAlign;
    return ClipFrom({reader.Format(), {}, nAudioBytes, reader.FormatName(), true, reader.Tags()}, in, [&reader] {
        const bool bIntact = reader.DecodedIntact();
        reader.Close();
        return bIntact;
    });
}

int CWaveClipper::ClipFrom(const SCutSource& src, CSampleInput& in, const std::function<bool()>& endInput) {
    m_plan = MakeClipPlan(m_times, src.fmt.rec);
    m_extent = {src.nAudioBytes, m_plan.dwStart, m_plan.qwEnd, src.fmt.rec.nAvgBytesPerSec};
    // The cut reads no further than the block that holds the segment's end.
    in.ReadsUpTo(RoundUp(m_plan.qwEnd, static_cast<uint64_t>(TransferBlockSize(src.fmt.type))));
    const std::string& strFormat = m_output.strFormat.empty() ? src.strFormat : m_output.strFormat;
    if (strFormat != "wav")
        return ClipToLibrary(src, in, strFormat, endInput);
    const uint64_t nRiffSize = OutputRiffSize(src);
    if (nRiffSize > kMaxRf64RiffSize)
        return Fail(EClipError::TooLarge);
    if (m_strDest.size() > kMaxPathBytes)
        return Fail(EClipError::PathTooLong);

    CRiffWriter dst;
    if (!dst.Create(m_strDest))
        return Fail(EClipError::Create, dst.Error());
    SChunk riff, data;
    // A file whose sizes fit in 32 bits keeps the RIFF form; only a larger one
    // needs the RF64 form, which fewer programs read.
    const bool bRf64 = nRiffSize > LongFormLimit();
    if (!WriteHeader(dst, OutputFmtBody(src.fmtBody, src.fmt.rec), bRf64, src.fmt.rec.nBlockAlign, riff, data))
        return Fail(EClipError::Write, dst.Error());
    CRiffSampleOutput out(dst);
    if (int nResult = Stream(src, in, out))
        return nResult;
    if (!endInput())
        return Fail(EClipError::SoundDamaged, 0, in.Reason());
    if (!dst.Ascend(data) || !dst.Ascend(riff) || !dst.Commit(m_bLeaveFolderFlush ? &m_folderFlush : nullptr))
        return Fail(EClipError::Write, dst.Error());
    return 0;
}

int CWaveClipper::ClipToLibrary(const SCutSource& src, CSampleInput& in, const std::string& strFormat,
                                const std::function<bool()>& endInput) {
    if (m_strDest.size() > kMaxPathBytes)
        return Fail(EClipError::PathTooLong);
    CSoundWriter dst;
    if (!dst.Create(m_strDest, {strFormat, m_output.nQuality}, src.fmt, src.fmt.rec.nSamplesPerSec, src.tags))
        return dst.Reason().empty() ? Fail(EClipError::Create, dst.Error())
                                    : Fail(EClipError::SoundWrite, 0, dst.Reason());
    if (int nResult = Stream(src, in, dst))
        return nResult;
    if (!endInput())
        return Fail(EClipError::SoundDamaged, 0, in.Reason());
    if (!dst.Commit(m_bLeaveFolderFlush ? &m_folderFlush : nullptr))
        return dst.Error() != 0 || dst.Reason().empty() ? Fail(EClipError::Write, dst.Error())
                                                         : Fail(EClipError::SoundWrite, 0, dst.Reason());
    return 0;
}

uint64_t CWaveClipper::OutputRiffSize(const SCutSource& src) const {
    // The bytes the plan will write: whole samples from the first one at or
    // past the start up to the first one at or past the segment's end, no
    // further than the sample data.
    const uint64_t nItem = static_cast<uint64_t>(SampleSize(src.fmt.type));
    const uint64_t nFirst = RoundUp(m_plan.dwStart, nItem);
    const uint64_t nLast = std::min(RoundUp(m_plan.qwEnd, nItem), src.nAudioBytes);
    const uint64_t nSamples = nLast > nFirst ? nLast - nFirst : 0;
    const uint64_t nFmt = std::max<uint64_t>(src.fmtBody.size(), kWaveFormatExSize);
    return 4 + 8 + Padded(nFmt) + 8 + Padded(nSamples);
}

bool CWaveClipper::WriteHeader(CRiffWriter& dst, const std::vector<uint8_t>& fmtBody, bool bRf64,
                               uint16_t nBlockAlign, SChunk& riff, SChunk& data) {
    SChunk fmt;
    const uint32_t fccWave = MakeFourCC("WAVE");
    return (bRf64 ? dst.CreateRf64(fccWave, nBlockAlign, riff) : dst.CreateRiff(fccWave, riff)) &&
           dst.CreateChunk(MakeFourCC("fmt "), static_cast<uint32_t>(fmtBody.size()), fmt) &&
           dst.Write(fmtBody.data(), fmtBody.size()) && dst.Ascend(fmt) &&
           dst.CreateChunk(MakeFourCC("data"), kProvisionalDataSize, data);
}

uint64_t CWaveClipper::SegmentBytes(const SCutSource& src) const {
    // The window, no more than the sample data after its start: a segment
    // that runs past the data ends its bar full, one that starts past it has
    // nothing to show.
    const uint64_t nLeft = src.nAudioBytes > m_plan.dwStart ? src.nAudioBytes - m_plan.dwStart : 0;
    return std::min(m_plan.dwWindow, nLeft);
}

int CWaveClipper::Stream(const SCutSource& src, CSampleInput& in, CSampleOutput& out) {
    CCutProgress progress(m_pProgress, src.fmt.rec.nAvgBytesPerSec, m_plan.dwStart, SegmentBytes(src));
    CSegmentStream stream(in, out, m_plan, src.fmt, src.nAudioBytes, progress);
    const EClipError eError = stream.Run();
    switch (eError) {
    case EClipError::None: return 0;
    case EClipError::Stopped: return Fail(eError);
    case EClipError::Read:
        // The library's reader fails only where the file breaks off.
        return src.bLibrary ? Fail(EClipError::SoundDamaged, 0, in.Reason()) : Fail(eError, in.Error());
    case EClipError::Write:
        return out.Error() == 0 && !out.Reason().empty() ? Fail(EClipError::SoundWrite, 0, out.Reason())
                                                          : Fail(eError, out.Error());
    default: return Fail(eError);
    }
}
