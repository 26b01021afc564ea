// SPDX-License-Identifier: MIT
#pragma once
// Cuts one source sound file into one new file: the window from a start time
// with a given length, shaped by head blank, fade-in, untouched middle,
// fade-out and tail blank. A WAV source is read by the project's own reader
// and a WAV output written by its own writer, the untouched middle copied
// as it is; other formats go through the sound library (engine/SoundFile.h).

#include "engine/ClipError.h"
#include "engine/ClipPlan.h"
#include "engine/CutTimes.h"
#include "engine/SoundFile.h"
#include "engine/WaveFormat.h"
#include "platform/OutputFile.h"
#include "platform/SourcePath.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Where a cut's segment lay against its source's audio, in bytes of sample
// data: it may start at or past the audio's end (the new file holds no
// samples) or run past it (the new file is shorter than asked).
struct SSegmentExtent {
    uint64_t nAudioBytes = 0;  // the whole frames of sample data the source holds
    uint64_t nStart = 0;       // where the segment starts
    uint64_t nEnd = 0;         // where it would end, had the audio gone on
    uint32_t nAvgBytesPerSec = 0;
};

// The largest RIFF size a new file keeps the RIFF form for; a larger one is
// written in RF64 form. 0xFFFFFFFF, the most 32 bits can say, unless a scope
// below lowers it.
uint64_t LongFormLimit();

// Lowers the limit for the life of the object, so that small files reach the
// RF64 writer (fuzz targets and tests only).
class CScopedLongFormLimit {
public:
    explicit CScopedLongFormLimit(uint64_t nLimit);
    ~CScopedLongFormLimit();
    CScopedLongFormLimit(const CScopedLongFormLimit&) = delete;
    CScopedLongFormLimit& operator=(const CScopedLongFormLimit&) = delete;

private:
    uint64_t m_nSaved;
};

class CProgressTarget;
class CRiffWriter;
class CSampleInput;
class CSampleOutput;
struct SChunk;

class CWaveClipper {
public:
    // The target sees the byte progress of every Cut; it may be null.
    explicit CWaveClipper(CProgressTarget* pProgress = nullptr);
    virtual ~CWaveClipper();

    // Stores the times for the cuts that follow; returns 1 with a message when
    // the length is shorter than the four zones together (the times are
    // stored all the same, but must not be cut with), else 0.
    int SetTimes(const SCutTimes& times);

    // Writes strDest from the source; 0 when the new file is complete, 1 on any
    // failure (see GetError). A failed cut leaves no file behind and an older
    // file at strDest as it was.
    int Cut(const CSourcePath& source, const std::string& strDest);

    // The format the cuts that follow write; by default the source's own.
    void SetOutput(const SClipOutput& output) { m_output = output; }

    // The last failure; kept until the next one (a blank path sets none).
    EClipError GetError() const { return m_eError; }
    // Its text, and the sound library's reason after it in parentheses where
    // the library gave one.
    std::string GetErrorText() const;
    // The system's error code behind the last failure (a denied folder, a
    // full disk); 0 when there was none, as for a damaged file.
    int GetSystemError() const { return m_nSystemError; }

    // Of the last cut that got as far as reading its source's format.
    const SSegmentExtent& GetSegmentExtent() const { return m_extent; }

    // With true, a cut's new name is on the disk only once the folder flush
    // taken after it is flushed (see CFolderFlush); for a batch that flushes
    // a folder once for several files.
    void LeaveFolderFlush(bool bLeave) { m_bLeaveFolderFlush = bLeave; }
    // The folder flush the last cut left; nothing pending after a failure.
    CFolderFlush TakeFolderFlush() { return std::move(m_folderFlush); }

private:
    // The opened source as the cut sees it: its samples' format, the "fmt "
    // body of a WAV source, the bytes of its audio, its format's name.
    struct SCutSource {
        SWaveFormat fmt;
        std::vector<uint8_t> fmtBody;
        uint64_t nAudioBytes = 0;
        std::string strFormat;
        bool bLibrary = false;  // read through the sound library
        SSoundTags tags;
    };

    int ClipFile();
    // endInput closes the input once its part is read; false when the
    // library's decoder met a damaged part on the way.
    int ClipFrom(const SCutSource& src, CSampleInput& in, const std::function<bool()>& endInput);
    int ClipToLibrary(const SCutSource& src, CSampleInput& in, const std::string& strFormat,
                      const std::function<bool()>& endInput);
    uint64_t OutputRiffSize(const SCutSource& src) const;
    static bool WriteHeader(CRiffWriter& dst, const std::vector<uint8_t>& fmtBody, bool bRf64,
                            uint16_t nBlockAlign, SChunk& riff, SChunk& data);
    int Stream(const SCutSource& src, CSampleInput& in, CSampleOutput& out);
    uint64_t SegmentBytes(const SCutSource& src) const;
    int Fail(EClipError eError, int nSystemError = 0, const std::string& strReason = {});

    CProgressTarget* m_pProgress;
    EClipError m_eError = EClipError::None;
    int m_nSystemError = 0;
    std::string m_strReason;  // the sound library's, of the last failure
    SClipOutput m_output;
    CSourcePath m_source;
    std::string m_strDest;
    SCutTimes m_times;
    SClipPlan m_plan;  // of the current cut's source
    SSegmentExtent m_extent;
    bool m_bLeaveFolderFlush = false;
    CFolderFlush m_folderFlush;
};
