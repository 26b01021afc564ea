// SPDX-License-Identifier: MIT
#pragma once
// Where a cut's sample bytes come from and where they go: the two sides the
// shaping walks between. The bytes are always those of a WAV file's sample
// data (little-endian, interleaved, 8-bit unsigned), whatever the file
// holds; a WAV source and a WAV output pass them through as they are, the
// sound library's reader and writer convert on the way.

#include "engine/Riff.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSampleInput {
public:
    virtual ~CSampleInput() = default;

    // Up to n bytes at the position, in a view valid until the next call;
    // fewer only at the end of the data, -1 on a failure.
    virtual int64_t ReadView(uint8_t*& pData, size_t n) = 0;
    virtual bool Skip(uint64_t n) = 0;
    virtual bool Seek(uint64_t nPos) = 0;
    virtual uint64_t Tell() const = 0;
    // The bytes the input still holds after the position.
    virtual uint64_t Remaining() const = 0;
    // The reads go no further than nEnd from here on: an input that decodes
    // may work ahead of them up to there.
    virtual void ReadsUpTo(uint64_t /*nEnd*/) {}
    // The file whose bytes at Tell() are the sample bytes as they are, for a
    // copy inside the kernel; -1 where the bytes are made on the way.
    virtual int Fd() const { return -1; }
    // The system's error code of the last failure, 0 when none was given.
    virtual int Error() const = 0;
    // The library's words for the last failure; empty when it gave none.
    virtual std::string Reason() const { return {}; }
};

class CSampleOutput {
public:
    virtual ~CSampleOutput() = default;

    virtual bool Write(const void* pData, size_t n) = 0;
    // Whether source bytes from nOffset of a file, written from here on,
    // would lie at the same place within a page (see CRiffWriter); never for
    // an output that encodes what it is given.
    virtual bool LinesUpWith(uint64_t /*nOffset*/) const { return false; }
    // As CRiffWriter::CopyBlocks; an output that cannot copy copies nothing.
    virtual bool CopyBlocks(int /*fdIn*/, uint64_t /*nOffset*/, uint64_t /*nBlocks*/, uint64_t /*nBlockSize*/,
                            uint64_t& nCopied) {
        nCopied = 0;
        return true;
    }
    virtual int Error() const = 0;
    virtual std::string Reason() const { return {}; }
};

// A WAV source's sample data as the input.
class CRiffSampleInput final : public CSampleInput {
public:
    explicit CRiffSampleInput(CRiffReader& in) : m_in(in) {}
    int64_t ReadView(uint8_t*& pData, size_t n) override { return m_in.ReadView(pData, n); }
    bool Skip(uint64_t n) override { return m_in.Skip(n); }
    bool Seek(uint64_t nPos) override { return m_in.Seek(nPos); }
    uint64_t Tell() const override { return m_in.Tell(); }
    uint64_t Remaining() const override { return m_in.Remaining(); }
    int Fd() const override { return m_in.Fd(); }
    int Error() const override { return m_in.Error(); }

private:
    CRiffReader& m_in;
};

// A new WAV file's "data" chunk as the output.
class CRiffSampleOutput final : public CSampleOutput {
public:
    explicit CRiffSampleOutput(CRiffWriter& out) : m_out(out) {}
    bool Write(const void* pData, size_t n) override { return m_out.Write(pData, n); }
    bool LinesUpWith(uint64_t nOffset) const override { return m_out.LinesUpWith(nOffset); }
    bool CopyBlocks(int fdIn, uint64_t nOffset, uint64_t nBlocks, uint64_t nBlockSize, uint64_t& nCopied) override {
        return m_out.CopyBlocks(fdIn, nOffset, nBlocks, nBlockSize, nCopied);
    }
    int Error() const override { return m_out.Error(); }

private:
    CRiffWriter& m_out;
};
