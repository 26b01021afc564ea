// SPDX-License-Identifier: MIT
#pragma once
// The new file's sample data as the cut would write it, from any frame on:
// the source's bytes of the segment shaped by the engine's own envelope (the
// head blank's silence, the fades, the middle, the tail blank), so that what
// is heard before a cut is what the cut writes, byte for byte.

#include "engine/ClipError.h"
#include "engine/ClipPlan.h"
#include "engine/CutTimes.h"
#include "platform/SourcePath.h"
#include "preview/SourceSamples.h"
#include "preview/WaveSummary.h"

#include <cstddef>
#include <cstdint>

class CCutStream {
public:
    // Opens the source that the summary describes for the times, which must
    // have passed IsLengthBelowZones; the header is not walked again. None,
    // or why the source cannot be read (with the system's error code).
    EClipError Open(const CSourcePath& source, const SWaveSummary& summary, const SCutTimes& times);

    const SWaveFormat& Format() const { return m_fmt; }
    // Bytes of sample data the new file holds (whole frames).
    uint64_t Size() const { return m_qwEnd - m_qwStart; }
    // Where the new file's sample data start in the source's.
    uint64_t SourceStart() const { return m_qwStart; }
    // The next byte Read gives, in the new file's sample data.
    uint64_t Tell() const { return m_qwPos - m_qwStart; }
    // To the frame that holds byte nOffset of the new file's sample data, or
    // its end.
    void Seek(uint64_t nOffset);
    // Up to n bytes (16 MiB at most) of whole frames from Tell() on; 0 at the end, -1 when the
    // source cannot be read (or has been cut short since its summary).
    int64_t Read(uint8_t* pDst, size_t n);
    int SystemError() const { return m_in.Failure(EClipError::Read).nSystemError; }

private:
    CSourceSamples m_in;
    SWaveFormat m_fmt;
    SClipPlan m_plan;
    uint64_t m_qwInAt = UINT64_MAX;  // where m_in stands in the source's sample data; unknown at first
    uint64_t m_nFrame = 1;
    uint64_t m_qwStart = 0;  // in the source's sample data
    uint64_t m_qwEnd = 0;
    uint64_t m_qwPos = 0;
};
