// SPDX-License-Identifier: MIT
#include "engine/Riff.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRiff = MakeFourCC("RIFF");
constexpr uint32_t kRf64 = MakeFourCC("RF64");
constexpr uint32_t kBw64 = MakeFourCC("BW64");
constexpr uint32_t kDs64 = MakeFourCC("ds64");
constexpr uint32_t kData = MakeFourCC("data");
// A 32-bit size field that leaves the size to the ds64 chunk.
constexpr uint32_t kLongSizeField = UINT32_MAX;
// The ds64 body: the form's size, the "data" chunk's size and its count of
// frames, 64 bits each, then the number of table entries; each entry an
// identifier and a 64-bit size.
constexpr size_t kDs64Fixed = 28;
constexpr size_t kDs64Entry = 12;
// Far more chunks past 4 GiB than any file holds; the rest of a longer table
// is not looked up.
constexpr uint32_t kMaxTableEntries = 1024;

static_assert(kDs64ChunkBytes == 8 + kDs64Fixed, "the writer's ds64 has no table");

uint64_t PaddedSize(uint64_t cksize) { return cksize + (cksize & 1); }

// nStart + n, or the last offset there is where that would wrap round: a
// damaged 64-bit size must not point backwards.
uint64_t EndOf(uint64_t nStart, uint64_t n) { return n > UINT64_MAX - nStart ? UINT64_MAX : nStart + n; }

bool IsFormId(uint32_t id) { return id == kRiff || id == kRf64 || id == kBw64; }

}  // namespace

// ---------------------------------------------------------------- CRiffReader

bool CRiffReader::Open(const std::string& strPath) {
    m_long.reset();
    return m_file.Open(strPath);
}

bool CRiffReader::ReadHeader(SChunk& ck) {
    uint8_t header[8];
    if (m_file.Read(header, sizeof header) != static_cast<int64_t>(sizeof header))
        return false;
    ck = SChunk{LoadLe32(header), LoadLe32(header + 4), 0, m_file.Tell()};
    ck.bLongSize = ck.cksize == kLongSizeField && LongSize(ck.ckid, ck.cksize);
    return true;
}

bool CRiffReader::LongSize(uint32_t ckid, uint64_t& nSize) const {
    if (!m_long)
        return false;
    if (ckid == kData) {
        nSize = m_long->nData;
        return true;
    }
    for (const auto& [id, n] : m_long->table) {
        if (id == ckid) {
            nSize = n;
            return true;
        }
    }
    return false;
}

bool CRiffReader::SkipBody(uint64_t nBodyStart, uint64_t cksize) {
    // A size that points past the end of the file ends the search.
    const uint64_t nFile = m_file.Size();
    if (nBodyStart > nFile || cksize > nFile - nBodyStart)
        return false;
    const uint64_t nNext = nBodyStart + PaddedSize(cksize);
    return nNext <= nFile && m_file.Seek(nNext);
}

// The first chunk of an RF64 form. Without it whole the form's sizes are
// unknown, and the file is as unreadable as one cut off in its RIFF header.
bool CRiffReader::ReadDs64() {
    SChunk ds64;
    uint8_t fixed[kDs64Fixed];
    if (!ReadHeader(ds64) || ds64.ckid != kDs64 || ds64.cksize < kDs64Fixed || ds64.cksize > m_file.Remaining() ||
        m_file.Read(fixed, sizeof fixed) != static_cast<int64_t>(sizeof fixed))
        return false;
    SLongSizes sizes;
    sizes.nRiff = LoadLe64(fixed);
    sizes.nData = LoadLe64(fixed + 8);  // the count of frames after it is the data's size over again
    const uint32_t nEntries = LoadLe32(fixed + 24);
    if ((ds64.cksize - kDs64Fixed) / kDs64Entry < nEntries)
        return false;
    for (uint32_t i = 0; i < std::min(nEntries, kMaxTableEntries); ++i) {
        uint8_t entry[kDs64Entry];
        if (m_file.Read(entry, sizeof entry) != static_cast<int64_t>(sizeof entry))
            return false;
        sizes.table.emplace_back(LoadLe32(entry), LoadLe64(entry + 4));
    }
    if (!SkipBody(ds64.qwDataOffset, ds64.cksize))
        return false;
    // Left zero by a writer that could not go back to fill it in (one that
    // wrote to a pipe): the 32-bit fields then speak for themselves, as in
    // RIFF form, and their 0xFFFFFFFF runs to the end of the file.
    if (sizes.nRiff != 0)
        m_long = std::move(sizes);
    return true;
}

bool CRiffReader::DescendRiff(uint32_t fccForm, SChunk& ck) {
    m_long.reset();
    for (;;) {
        if (Cancelled())
            return false;
        SChunk top;
        if (!ReadHeader(top))
            return false;
        if (IsFormId(top.ckid)) {
            uint8_t form[4];
            if (m_file.Read(form, 4) != 4)
                return false;
            if (LoadLe32(form) == fccForm) {
                if (top.ckid != kRiff && !ReadDs64())
                    return false;
                if (m_long && top.cksize == kLongSizeField) {
                    top.cksize = m_long->nRiff;
                    top.bLongSize = true;
                }
                top.fccType = fccForm;
                ck = top;
                return true;
            }
        }
        if (!SkipBody(top.qwDataOffset, top.cksize))
            return false;
    }
}

bool CRiffReader::DescendChunk(uint32_t ckid, const SChunk& parent, SChunk& ck) {
    const uint64_t nEnd = EndOf(parent.qwDataOffset, parent.cksize);
    while (m_file.Tell() < nEnd) {
        if (Cancelled())
            return false;
        SChunk sub;
        if (!ReadHeader(sub))
            return false;
        if (sub.ckid == ckid) {
            ck = sub;
            return true;
        }
        if (!SkipBody(sub.qwDataOffset, sub.cksize))
            return false;
    }
    return false;
}

bool CRiffReader::Ascend(const SChunk& ck) {
    return m_file.Seek(EndOf(EndOf(ck.qwDataOffset, ck.cksize), ck.cksize & 1));
}

// ---------------------------------------------------------------- CRiffWriter

bool CRiffWriter::Create(const std::string& strDest) {
    if (!m_file.Create(strDest))
        return false;
    m_buf.Allocate(kCapacity);
    EmptyBuffer();
    m_nDs64Body = 0;
    return true;
}

bool CRiffWriter::CreateForm(uint32_t ckid, uint32_t nSizeField, uint32_t fccForm, SChunk& ck) {
    if (!CreateChunk(ckid, nSizeField, ck))
        return false;
    uint8_t form[4];
    StoreLe32(form, fccForm);
    ck.fccType = fccForm;
    ck.qwDataOffset = Tell();
    return Write(form, 4);
}

bool CRiffWriter::CreateRiff(uint32_t fccForm, SChunk& ck) { return CreateForm(kRiff, 0, fccForm, ck); }

bool CRiffWriter::CreateRf64(uint32_t fccForm, uint32_t nFrameBytes, SChunk& ck) {
    // Zero until Ascend fills it in, as a writer that never came back leaves it.
    const uint8_t body[kDs64Fixed] = {};
    SChunk ds64;
    if (!CreateForm(kRf64, kLongSizeField, fccForm, ck) || !CreateChunk(kDs64, kDs64Fixed, ds64) ||
        !Write(body, sizeof body))
        return false;
    m_nDs64Body = ds64.qwDataOffset;
    m_nFrameBytes = nFrameBytes;
    return true;
}

bool CRiffWriter::IsLong(uint32_t ckid) const { return m_nDs64Body != 0 && (ckid == kRf64 || ckid == kData); }

bool CRiffWriter::CreateChunk(uint32_t ckid, uint32_t nProvisionalSize, SChunk& ck) {
    uint8_t header[8];
    StoreLe32(header, ckid);
    StoreLe32(header + 4, IsLong(ckid) ? kLongSizeField : nProvisionalSize);
    if (!Write(header, sizeof header))
        return false;
    ck = SChunk{ckid, nProvisionalSize, 0, Tell()};
    return true;
}

bool CRiffWriter::Write(const void* pData, size_t n) {
    if (!m_buf.Get())
        return false;  // not created
    const auto* p = static_cast<const uint8_t*>(pData);
    while (n > 0) {
        if (m_nHead + m_nBuffered == kCapacity && !Flush())
            return false;
        size_t k = std::min(n, kCapacity - m_nHead - m_nBuffered);
        CopyBytes(Buffered() + m_nBuffered, p, k);
        m_nBuffered += k;
        p += k;
        n -= k;
    }
    return true;
}

bool CRiffWriter::CopyBlocks(int fdIn, uint64_t nOffset, uint64_t nBlocks, uint64_t nBlockSize,
                             uint64_t& nCopied) {
    nCopied = 0;
    if (!m_buf.Get() || !Flush())
        return false;
    const uint64_t nStart = m_file.Size();
    const uint64_t nBytes = m_file.AppendFrom(fdIn, nOffset, nBlocks * nBlockSize);
    nCopied = nBytes / nBlockSize;
    // Undo a block copied in part: it goes the ordinary way.
    const bool bOk = nBytes % nBlockSize == 0 || m_file.Truncate(nStart + nCopied * nBlockSize);
    EmptyBuffer();
    return bOk;
}

bool CRiffWriter::Flush() {
    if (m_nBuffered > 0 && !m_file.Write(Buffered(), m_nBuffered))
        return false;
    EmptyBuffer();
    return true;
}

void CRiffWriter::EmptyBuffer() {
    m_nBuffered = 0;
    m_nHead = static_cast<size_t>(m_file.Size() % kPageBytes);
}

bool CRiffWriter::Patch(uint64_t nOffset, const uint8_t* pBytes, size_t n) {
    if (!m_buf.Get())
        return false;
    // The field may lie on disk, in the buffer, or across the two.
    const uint64_t nOnDisk = m_file.Size();
    const size_t nHead = nOffset < nOnDisk ? static_cast<size_t>(std::min<uint64_t>(n, nOnDisk - nOffset)) : 0;
    if (nHead > 0 && !m_file.WriteAt(nOffset, pBytes, nHead))
        return false;
    if (nHead < n)
        std::memcpy(Buffered() + (nOffset + nHead - nOnDisk), pBytes + nHead, n - nHead);
    return true;
}

bool CRiffWriter::PatchLongSize(uint32_t ckid, uint64_t nSize) {
    uint8_t fields[16];
    StoreLe64(fields, nSize);
    if (ckid == kRf64)
        return Patch(m_nDs64Body, fields, 8);
    StoreLe64(fields + 8, m_nFrameBytes != 0 ? nSize / m_nFrameBytes : 0);
    return Patch(m_nDs64Body + 8, fields, sizeof fields);  // the data's size and its count of frames
}

bool CRiffWriter::Ascend(const SChunk& ck) {
    const uint64_t nSize = Tell() - ck.qwDataOffset;
    const bool bLong = IsLong(ck.ckid);
    if (!bLong && nSize > kMaxRiffSize)
        return false;
    if ((nSize & 1) && !Write("", 1))
        return false;
    if (bLong)
        return PatchLongSize(ck.ckid, nSize);
    uint8_t field[4];
    StoreLe32(field, static_cast<uint32_t>(nSize));
    return Patch(ck.qwDataOffset - 4, field, sizeof field);
}

bool CRiffWriter::Commit(CFolderFlush* pLater) {
    if (!Flush() || !m_file.Commit(pLater)) {
        m_file.Discard();
        return false;
    }
    return true;
}
