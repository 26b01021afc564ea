// SPDX-License-Identifier: MIT
#pragma once
// RIFF chunks: finding them in a source, writing them to a new file. Files
// past 4 GiB take the RF64 form ("RF64", or "BW64" for reading, in place of
// "RIFF"): their first chunk, ds64, holds the 64-bit sizes that the 32-bit
// size fields, set to 0xFFFFFFFF, cannot.

#include "platform/FileCalls.h"
#include "platform/FileReader.h"
#include "platform/OutputFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t MakeFourCC(const char (&id)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24;
}

// The size a RIFF form can state in 32 bits; a larger file is written as RF64.
constexpr uint64_t kMaxRiffSize = UINT32_MAX;
// What the ds64 chunk adds to a file in RF64 form.
constexpr uint64_t kDs64ChunkBytes = 8 + 28;

struct SChunk {
    uint32_t ckid = 0;
    uint64_t cksize = 0;      // as its size field says, or the ds64 chunk for a field of 0xFFFFFFFF
    uint32_t fccType = 0;     // form type of a RIFF chunk
    uint64_t qwDataOffset = 0;  // file offset of the body (of a RIFF chunk: of its form type)
    bool bLongSize = false;   // cksize is the ds64 chunk's: a count, never a placeholder
};

class CRiffReader {
public:
    bool Open(const std::string& strPath);
    void Close() { m_file.Close(); }
    bool SeekStart() { return m_file.Seek(0); }
    // Once the flag is set, DescendRiff and DescendChunk give up before the
    // next chunk header: a header of millions of chunks ends when whoever
    // reads it no longer wants it. Null (the default) walks to the end.
    void SetCancel(const std::atomic<bool>* pCancel) { m_pCancel = pCancel; }
    bool Cancelled() const { return m_pCancel && m_pCancel->load(std::memory_order_relaxed); }

    // Finds a "RIFF", "RF64" or "BW64" chunk of the form type, stepping over
    // other chunks from the current position; leaves the position after the
    // form type, or in RF64 form after the ds64 chunk, whose sizes then stand
    // for every 32-bit size field of 0xFFFFFFFF that it has one for. An RF64
    // form without a whole ds64 chunk first is not found.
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
    // The sizes of a file in RF64 form, from its ds64 chunk.
    struct SLongSizes {
        uint64_t nRiff = 0;
        uint64_t nData = 0;
        std::vector<std::pair<uint32_t, uint64_t>> table;  // other chunks' sizes by identifier
    };

    // The chunk header at the current position; a size field of 0xFFFFFFFF
    // takes the ds64 chunk's size where it has one.
    bool ReadHeader(SChunk& ck);
    bool ReadDs64();
    bool LongSize(uint32_t ckid, uint64_t& nSize) const;
    bool SkipBody(uint64_t nBodyStart, uint64_t cksize);

    CFileReader m_file;
    std::optional<SLongSizes> m_long;  // none in RIFF form
    const std::atomic<bool>* m_pCancel = nullptr;  // not owned
};

// Writes a RIFF file through a buffer of its own; chunk sizes are written
// provisionally and set to what was really written on Ascend.
class CRiffWriter {
public:
    // Large: a middle that goes through memory is written through it, and on
    // ext4 each write call has a cost of its own (an hour's cut through
    // writes of 128 KiB took a tenth longer than through writes of 1 MiB).
    static constexpr size_t kBufferSize = 1024 * 1024;

    bool Create(const std::string& strDest);
    bool CreateRiff(uint32_t fccForm, SChunk& ck);
    // The RF64 form: "RF64", 0xFFFFFFFF and the form type, then a ds64 chunk
    // for the form's size, the "data" chunk's size and its count of frames of
    // nFrameBytes; in this file a "data" chunk's size field says 0xFFFFFFFF.
    bool CreateRf64(uint32_t fccForm, uint32_t nFrameBytes, SChunk& ck);
    bool CreateChunk(uint32_t ckid, uint32_t nProvisionalSize, SChunk& ck);
    bool Write(const void* pData, size_t n);
    // Appends up to nBlocks whole blocks of nBlockSize bytes of the file fdIn
    // from nOffset on, inside the kernel; nCopied tells how many. A copy that
    // stops short leaves the rest to ordinary writes. False when a write failed.
    bool CopyBlocks(int fdIn, uint64_t nOffset, uint64_t nBlocks, uint64_t nBlockSize, uint64_t& nCopied);
    // Whether the bytes of a source from nOffset on, written from here on,
    // lie at the same place within a page as there: only then does the
    // kernel copy them as fast as cp.
    bool LinesUpWith(uint64_t nOffset) const { return nOffset % kPageBytes == Tell() % kPageBytes; }
    // Sets the chunk's size to the bytes written into it (in RF64 form, the
    // form's and the "data" chunk's in the ds64 chunk) and pads an odd body.
    bool Ascend(const SChunk& ck);
    // Writes out the buffer, flushes to the disk and puts the file in place;
    // pLater as for COutputFile::Commit.
    bool Commit(CFolderFlush* pLater = nullptr);
    void Discard() { m_file.Discard(); }
    // The system's error code of the last failure, 0 when none was given.
    int Error() const { return m_file.Error(); }

private:
    bool Flush();
    uint64_t Tell() const { return m_file.Size() + m_nBuffered; }
    bool CreateForm(uint32_t ckid, uint32_t nSizeField, uint32_t fccForm, SChunk& ck);
    // A chunk whose size goes in the ds64 chunk.
    bool IsLong(uint32_t ckid) const;
    bool PatchLongSize(uint32_t ckid, uint64_t nSize);
    bool Patch(uint64_t nOffset, const uint8_t* pBytes, size_t n);

    // The buffered bytes start at the place in the page of the file offset
    // they go to, so that the writes copy at full speed.
    static constexpr size_t kCapacity = kBufferSize + kPageBytes;
    uint8_t* Buffered() const { return m_buf.Get() + m_nHead; }
    void EmptyBuffer();

    COutputFile m_file;
    SPageBuffer m_buf;  // kCapacity bytes
    size_t m_nHead = 0;  // first buffered byte in m_buf
    size_t m_nBuffered = 0;
    uint64_t m_nDs64Body = 0;  // file offset of the ds64 body in RF64 form, 0 in RIFF form
    uint32_t m_nFrameBytes = 0;
};
