#pragma once
// Cuts one source WAV file into one new WAV file: the window from a start time
// with a given length, shaped by head blank, fade-in, untouched middle,
// fade-out and tail blank.

#include "engine/CutTimes.h"
#include "engine/WaveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class CProgressTarget;
class CRiffWriter;
struct SChunk;

class CWaveClipper {
public:
    // The target sees the byte progress of every Cut; it may be null.
    explicit CWaveClipper(CProgressTarget* pTarget = nullptr);
    virtual ~CWaveClipper();

    // Stores the times for the cuts that follow; returns 1 with a message when
    // the length is shorter than the four zones together (the times are
    // stored all the same, but must not be cut with), else 0.
    int SetTimes(const SCutTimes& times);

    // Writes strDest from strSource; 0 when the new file is complete, 1 on any
    // failure (see GetErrorText). A failed cut leaves no file behind and an
    // older file at strDest as it was.
    int Cut(const std::string& strSource, const std::string& strDest);

    std::string GetErrorText() const { return m_strError; }

    // Bytes of sample data in ms, raised to a whole block.
    static uint64_t MsToBytes(const WAVEFORMATEX& fmt, uint32_t dwMs);

    // Shapes nCount bytes of sample data in place, the next block in file order.
    // Returns the end of the block's part of the window; nFirst is its start
    // (nCount when no byte of the block lies in the window).
    int ApplyEnvelope(uint8_t* pBlock, int nCount, const SWaveFormat& fmt, int& nFirst);

private:
    struct SSource;

    int ClipFile();
    int OpenSource(SSource& src);
    uint64_t OutputRiffSize(const SSource& src) const;
    static bool WriteHeader(CRiffWriter& dst, const std::vector<uint8_t>& fmtBody, SChunk& riff, SChunk& data);
    int Stream(SSource& src, CRiffWriter& dst);
    uint64_t MiddleBlocksAhead(const SSource& src, int nBlock) const;
    void ComputePlan(const WAVEFORMATEX& fmt);
    int Fail(const char* pszMessage);

    uint64_t SegmentBytes(const SSource& src) const;

    CProgressTarget* m_pProgress;
    std::string m_strError;
    std::string m_strSource;
    std::string m_strDest;

    SCutTimes m_times;

    // Offsets in the source's sample data.
    uint64_t m_dwPos = 0;
    uint64_t m_dwSustainEnd = 0;
    uint64_t m_dwStart = 0;
    uint64_t m_dwFadeInEnd = 0;
    uint64_t m_dwHeadEnd = 0;
    uint64_t m_dwWindow = 0;
    uint64_t m_dwFadeOutEnd = 0;
    uint64_t m_dwTailEnd = 0;
};
