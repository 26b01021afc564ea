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

// The part of the source's sample data the new file holds, [qwBegin, qwEnd):
// from the segment's start to its end or the audio's, empty where it starts
// at or after the audio's end.
struct SNewFileBytes {
    uint64_t qwBegin = 0;
    uint64_t qwEnd = 0;
    uint64_t Size() const { return qwEnd - qwBegin; }
};
SNewFileBytes NewFileBytesOf(const SClipPlan& plan, uint64_t nAudioBytes);

class CCutStream {
public:
    // Opens the source that the summary describes for the times, which must
    // have passed IsLengthBelowZones; the header is not walked again. None,
    // or why the source cannot be read (with the system's error code).
    EClipError Open(const CSourcePath& source, const SWaveSummary& summary, const SCutTimes& times);

    const SWaveFormat& Format() const { return m_fmt; }
    // Bytes of sample data the new file holds (whole frames).
    uint64_t Size() const { return m_bytes.Size(); }
    // The next byte Read gives, in the new file's sample data.
    uint64_t Tell() const { return m_qwPos - m_bytes.qwBegin; }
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
    SNewFileBytes m_bytes;
    uint64_t m_qwPos = 0;  // in the source's sample data
};
