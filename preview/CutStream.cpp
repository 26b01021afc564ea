// SPDX-License-Identifier: MIT
#include "preview/CutStream.h"

#include "engine/Envelope.h"

#include <algorithm>

namespace {
constexpr uint64_t kMaxRead = 1u << 24;
}  // namespace

SNewFileBytes NewFileBytesOf(const SClipPlan& plan, uint64_t nAudioBytes) {
    const uint64_t qwBegin = std::min(plan.dwStart, nAudioBytes);
    return {qwBegin, std::max(qwBegin, std::min(plan.qwEnd, nAudioBytes))};
}

EClipError CCutStream::Open(const CSourcePath& source, const SWaveSummary& summary, const SCutTimes& times) {
    m_fmt = summary.fmt;
    m_plan = MakeClipPlan(times, summary.fmt.rec);
    m_nFrame = std::max<uint64_t>(1, summary.fmt.rec.nBlockAlign);
    m_bytes = NewFileBytesOf(m_plan, summary.nAudioBytes);
    m_qwPos = m_bytes.qwBegin;
    m_qwInAt = UINT64_MAX;
    return m_in.Open(source, summary.Layout()).eError;
}

void CCutStream::Seek(uint64_t nOffset) {
    m_qwPos = m_bytes.qwBegin + std::min(nOffset / m_nFrame * m_nFrame, Size());
}

int64_t CCutStream::Read(uint8_t* pDst, size_t n) {
    // At most what one envelope call takes.
    const uint64_t nMost = std::min<uint64_t>(n, kMaxRead) / m_nFrame * m_nFrame;
    const uint64_t nWanted = std::min(nMost, m_bytes.qwEnd - m_qwPos);
    if (nWanted == 0)
        return 0;
    if (m_qwInAt != m_qwPos && !m_in.Seek(m_qwPos)) {
        m_qwInAt = UINT64_MAX;
        return -1;
    }
    const int64_t nRead = m_in.Read(pDst, static_cast<size_t>(nWanted));
    m_qwInAt = nRead == static_cast<int64_t>(nWanted) ? m_qwPos + nWanted : UINT64_MAX;
    if (nRead != static_cast<int64_t>(nWanted))
        return -1;
    // The envelope shapes by the position in the sample data alone, so any
    // run of whole frames comes out as it does inside the cut's blocks.
    CEnvelope envelope(m_plan, m_fmt);
    envelope.Pass(m_qwPos);
    int nFirst = 0;
    envelope.Apply(pDst, static_cast<int>(nWanted), nFirst);
    m_qwPos += nWanted;
    return nRead;
}
