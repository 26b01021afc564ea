#pragma once
// RIFF chunks: finding them in a source, writing them to a new file.

#include "platform/FileIo.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr uint32_t MakeFourCC(const char (&id)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24;
}

struct SChunk {
    uint32_t ckid = 0;
    uint64_t cksize = 0;      // as its size field says
    uint32_t fccType = 0;     // form type of a RIFF chunk
    uint64_t dwDataOffset = 0;  // file offset of the body (of a RIFF chunk: of its form type)
};

class CRiffReader {
public:
    bool Open(const std::string& strPath) { return m_file.Open(strPath); }
    void Close() { m_file.Close(); }
    bool SeekStart() { return m_file.Seek(0); }

    // Finds a "RIFF" chunk of the form type, stepping over other chunks from
    // the current position; leaves the position after the form type.
    bool DescendRiff(uint32_t fccForm, SChunk& ck);
    // Finds the next sub-chunk with the identifier whose header starts before
    // the end of the parent, stepping over others; leaves the position at its body.
    bool DescendChunk(uint32_t ckid, const SChunk& parent, SChunk& ck);
    // Moves past the chunk's body and its pad byte.
    bool Ascend(const SChunk& ck);

    int64_t Read(void* pDst, size_t n) { return m_file.Read(pDst, n); }
    bool Skip(uint64_t n) { return m_file.Seek(m_file.Tell() + n); }
    bool Seek(uint64_t nPos) { return m_file.Seek(nPos); }
    int Fd() const { return m_file.Fd(); }
    int64_t ReadView(uint8_t*& pData, size_t n) { return m_file.ReadView(pData, n); }
    uint64_t Tell() const { return m_file.Tell(); }
    uint64_t Remaining() const { return m_file.Remaining(); }
    // The system's error code of the last failure, 0 when none was given.
    int Error() const { return m_file.Error(); }

private:
    bool ReadHeader(uint32_t& ckid, uint64_t& cksize);
    // Steps over chunks from the current position until one with the
    // identifier (and, when pForm is given, that form type) whose header
    // starts before nEnd; leaves the position at its body (of a form: after the
    // form type).
    bool FindChunk(uint32_t ckid, const uint32_t* pForm, uint64_t nEnd, SChunk& ck);
    bool SkipBody(uint64_t nBodyStart, uint64_t cksize);

    CFileReader m_file;
};

// Writes a RIFF file through a buffer of its own; chunk sizes are written
// provisionally and set to what was really written on Ascend.
class CRiffWriter {
public:
    static constexpr size_t kBufferSize = 131072;

    bool Create(const std::string& strDest);
    bool CreateRiff(uint32_t fccForm, SChunk& ck);
    bool CreateChunk(uint32_t ckid, uint32_t nProvisionalSize, SChunk& ck);
    bool Write(const void* pData, size_t n);
    // Appends up to nBlocks whole blocks of nBlockSize bytes of the file fdIn
    // from nOffset on, inside the kernel; nCopied tells how many. A copy that
    // stops short leaves the rest to ordinary writes. False when a write failed.
    bool CopyBlocks(int fdIn, uint64_t nOffset, uint64_t nBlocks, uint64_t nBlockSize, uint64_t& nCopied);
    // Sets the chunk's size to the bytes written into it and pads an odd body.
    bool Ascend(const SChunk& ck);
    // Writes out the buffer, flushes to the disk and puts the file in place.
    bool Commit();
    void Discard() { m_file.Discard(); }
    // The system's error code of the last failure, 0 when none was given.
    int Error() const { return m_file.Error(); }

private:
    bool Flush();
    uint64_t Tell() const { return m_file.Size() + m_nBuffered; }
    bool PatchLe32(uint64_t nOffset, uint32_t v);

    COutputFile m_file;
    std::unique_ptr<uint8_t[]> m_buf;  // kBufferSize bytes, never zeroed: only what was written is used
    size_t m_nBuffered = 0;
};
