// SPDX-License-Identifier: MIT
#pragma once
// Sound files in the formats of the sound library (FLAC, AIFF, W64, CAF, Ogg
// Vorbis and Opus, MP3, ...): a reader that gives their audio as a WAV
// file's sample bytes at the file's own sample format, a writer that takes
// such bytes, and the names the tool gives the formats. WAV sources never
// come here: they keep the project's own reader (engine/WaveSource.h).

#include "engine/ClipError.h"
#include "engine/SampleIo.h"
#include "engine/WaveFormat.h"
#include "platform/OutputFile.h"
#include "platform/SourcePath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a cut writes: a format by its name in paths/SoundFormats.h ("wav",
// "flac", "mp3", ...), empty for the source's own, and for the
// lossy ones a quality from 0 (smallest) to 10 (best), -1 for the format's
// default.
struct SClipOutput {
    std::string strFormat;
    int nQuality = -1;
};

// The names --format takes (the rows of paths/SoundFormats.h), in order.
const std::vector<std::string>& OutputFormatNames();
bool IsOutputFormatName(const std::string& strName);
// The quality a lossy format gets when none is asked for.
constexpr int kDefaultQuality = 7;

// Whether the file starts as a RIFF, RF64, BW64 or RIFX form: such a file is cut
// by the project's own reader, and so is one that cannot be read at all
// (its cut says why).
bool IsRiffSource(const CSourcePath& source);

// The name of the source's format by its content: "wav" for a RIFF form and
// for a file the library does not know or cannot open; a format of the
// library outside the tool's names by the library's usual extension ("au",
// "voc", ...).
std::string SourceFormatName(const CSourcePath& source);

// Text and the tags a file may carry (title, artist, ...), by the library's
// string kind.
using SSoundTags = std::vector<std::pair<int, std::string>>;

// A sound file's audio, read through the library.
class CSoundReader {
public:
    CSoundReader();
    ~CSoundReader();
    CSoundReader(const CSoundReader&) = delete;
    CSoundReader& operator=(const CSoundReader&) = delete;

    // None; NotWave for a file the library does not know (as the WAV reader
    // says of it); SoundRefused with Reason() for one it refuses; Open or
    // PathTooLong with the system's error code.
    EClipError Open(const CSourcePath& source, int& nSystemError);
    void Close();

    // The WAV format record of the bytes ReadFrames gives: PCM of 8 (as
    // unsigned), 16, 24 or 32 bits or float of 32 or 64 bits, as the file
    // stores its samples; lossy formats decode to 32-bit float.
    const SWaveFormat& Format() const { return m_fmt; }
    // The tool's name of the file's format (as SourceFormatName).
    const std::string& FormatName() const { return m_strFormatName; }
    // The library's own format code (major format and subtype).
    int LibraryFormat() const;
    uint64_t Frames() const { return m_nFrames; }
    bool Seekable() const;

    // Moves to a frame; false past the end or on a failure.
    bool Seek(uint64_t nFrame);
    // From the position on, frames up to nEndFrame are decoded ahead of the
    // reads on a thread of their own, so that a reader going through the
    // file in order does its own work while the decoder does its. A seek
    // elsewhere ends that run and the next read starts another; frames past
    // nEndFrame are decoded as they are asked for, so a damaged part there
    // goes unread as before.
    void ReadAhead(uint64_t nEndFrame);
    // Up to nFrames frames from the position as sample bytes (nFrames ×
    // Format().rec.nBlockAlign at most); 0 at the end, -1 on a failure or
    // when the audio ends before the frame count the file gave (a damaged
    // file), with Reason() saying why.
    int64_t ReadFrames(uint8_t* pDst, uint64_t nFrames);
    uint64_t Position() const { return m_nPos; }
    // False, with Reason(), when the decoder met a broken part of the file on
    // the way: it goes on past one with audio of its own making.
    bool DecodedIntact();

    const SSoundTags& Tags() const { return m_tags; }
    // The library's words for the last failure.
    const std::string& Reason() const { return m_strReason; }

    struct SImpl;

private:
    bool Failed(const std::string& strReason);
    // Decodes at the library's position; the frames done, -1 on a failure.
    int64_t Decode(uint8_t* pDst, uint64_t nFrames, std::string& strReason);
    int64_t TakeAhead(uint8_t* pDst, uint64_t nFrames);
    void StartAhead();
    void StopAhead();
    std::unique_ptr<SImpl> m_p;
    SWaveFormat m_fmt;
    std::string m_strFormatName;
    uint64_t m_nFrames = 0;
    uint64_t m_nPos = 0;
    SSoundTags m_tags;
    std::string m_strReason;
};

// A source read through the library as a cut's input: the sample bytes of
// its frames, decoded as they are asked for.
class CSoundSampleInput final : public CSampleInput {
public:
    explicit CSoundSampleInput(CSoundReader& in);
    int64_t ReadView(uint8_t*& pData, size_t n) override;
    bool Skip(uint64_t n) override { return Seek(m_nPos + n); }
    bool Seek(uint64_t nPos) override;
    void ReadsUpTo(uint64_t nEnd) override;
    uint64_t Tell() const override { return m_nPos; }
    uint64_t Remaining() const override { return m_nPos < m_nBytes ? m_nBytes - m_nPos : 0; }
    int Error() const override { return 0; }
    std::string Reason() const override { return m_in.Reason(); }

private:
    CSoundReader& m_in;
    const uint64_t m_nFrameBytes;
    const uint64_t m_nBytes;
    uint64_t m_nPos = 0;  // in the sample bytes
    // Decoded bytes from m_nBufPos on.
    std::vector<uint8_t> m_buf;
    uint64_t m_nBufPos = 0;
    size_t m_nBuffered = 0;
};

// A new sound file written by the library into the nameless temporary file
// of COutputFile, so that it appears only once complete.
class CSoundWriter final : public CSampleOutput {
public:
    CSoundWriter();
    ~CSoundWriter() override;
    CSoundWriter(const CSoundWriter&) = delete;
    CSoundWriter& operator=(const CSoundWriter&) = delete;

    // The output file, then the library's stream in it: the format by its
    // name, the samples as the bytes Write will be given. False with
    // Error() for the file, with Reason() for the library's refusal.
    bool Create(const std::string& strDest, const SClipOutput& output, const SWaveFormat& samples,
                uint32_t nSampleRate, const SSoundTags& tags);
    // Whole frames of sample bytes; a part frame waits for its rest. The
    // bytes are encoded on a thread of the writer's own as they come, and
    // a failure of the encoder is told by a later Write or by Commit.
    bool Write(const void* pData, size_t n) override;
    // Ends the library's stream and puts the file in place.
    bool Commit(CFolderFlush* pLater = nullptr);
    int Error() const override { return m_nError; }
    std::string Reason() const override { return m_strReason; }

    struct SImpl;

private:
    bool WriteFrames(const uint8_t* p, uint64_t nFrames);
    void StartEncoder();
    bool LibraryFailed();
    std::unique_ptr<SImpl> m_p;
    std::string m_strReason;
    int m_nError = 0;
};
