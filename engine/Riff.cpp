// SPDX-License-Identifier: MIT
#include "engine/Riff.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRiff = MakeFourCC("RIFF");

uint64_t PaddedSize(uint64_t cksize) { return cksize + (cksize & 1); }

}  // namespace

// ---------------------------------------------------------------- CRiffReader

bool CRiffReader::ReadHeader(uint32_t& ckid, uint64_t& cksize) {
    uint8_t header[8];
    if (m_file.Read(header, sizeof header) != static_cast<int64_t>(sizeof header))
        return false;
    ckid = LoadLe32(header);
    cksize = LoadLe32(header + 4);
    return true;
}

bool CRiffReader::SkipBody(uint64_t nBodyStart, uint64_t cksize) {
    uint64_t nNext = nBodyStart + PaddedSize(cksize);
    // A size that points past the end of the file ends the search.
    return nNext <= m_file.Size() && m_file.Seek(nNext);
}

bool CRiffReader::FindChunk(uint32_t ckid, const uint32_t* pForm, uint64_t nEnd, SChunk& ck) {
    while (m_file.Tell() < nEnd) {
        uint32_t id = 0;
        uint64_t cksize = 0;
        if (!ReadHeader(id, cksize))
            return false;
        const uint64_t nBody = m_file.Tell();
        if (id == ckid && !pForm) {
            ck = SChunk{id, cksize, 0, nBody};
            return true;
        }
        if (id == ckid) {
            uint8_t form[4];
            if (m_file.Read(form, 4) != 4)
                return false;
            if (LoadLe32(form) == *pForm) {
                ck = SChunk{id, cksize, *pForm, nBody};
                return true;
            }
        }
        if (!SkipBody(nBody, cksize))
            return false;
    }
    return false;
}

bool CRiffReader::DescendRiff(uint32_t fccForm, SChunk& ck) { return FindChunk(kRiff, &fccForm, UINT64_MAX, ck); }

bool CRiffReader::DescendChunk(uint32_t ckid, const SChunk& parent, SChunk& ck) {
    return FindChunk(ckid, nullptr, parent.dwDataOffset + parent.cksize, ck);
}

bool CRiffReader::Ascend(const SChunk& ck) { return m_file.Seek(ck.dwDataOffset + PaddedSize(ck.cksize)); }

// ---------------------------------------------------------------- CRiffWriter

bool CRiffWriter::Create(const std::string& strDest) {
    if (!m_file.Create(strDest))
        return false;
    m_buf.reset(new uint8_t[kBufferSize]);
    m_nBuffered = 0;
    return true;
}

bool CRiffWriter::CreateRiff(uint32_t fccForm, SChunk& ck) {
    if (!CreateChunk(kRiff, 0, ck))
        return false;
    uint8_t form[4];
    StoreLe32(form, fccForm);
    ck.fccType = fccForm;
    ck.dwDataOffset = Tell();
    return Write(form, 4);
}

bool CRiffWriter::CreateChunk(uint32_t ckid, uint32_t nProvisionalSize, SChunk& ck) {
    uint8_t header[8];
    StoreLe32(header, ckid);
    StoreLe32(header + 4, nProvisionalSize);
    if (!Write(header, sizeof header))
        return false;
    ck = SChunk{ckid, nProvisionalSize, 0, Tell()};
    return true;
}

bool CRiffWriter::Write(const void* pData, size_t n) {
    if (!m_buf)
        return false;  // not created
    const auto* p = static_cast<const uint8_t*>(pData);
    while (n > 0) {
        if (m_nBuffered == kBufferSize && !Flush())
            return false;
        size_t k = std::min(n, kBufferSize - m_nBuffered);
        std::memcpy(m_buf.get() + m_nBuffered, p, k);
        m_nBuffered += k;
        p += k;
        n -= k;
    }
    return true;
}

bool CRiffWriter::CopyBlocks(int fdIn, uint64_t nOffset, uint64_t nBlocks, uint64_t nBlockSize,
                             uint64_t& nCopied) {
    nCopied = 0;
    if (!m_buf || !Flush())
        return false;
    const uint64_t nStart = m_file.Size();
    const uint64_t nBytes = m_file.AppendFrom(fdIn, nOffset, nBlocks * nBlockSize);
    nCopied = nBytes / nBlockSize;
    // Undo a block copied in part: it goes the ordinary way.
    return nBytes % nBlockSize == 0 || m_file.Truncate(nStart + nCopied * nBlockSize);
}

bool CRiffWriter::Flush() {
    if (m_nBuffered > 0 && !m_file.Write(m_buf.get(), m_nBuffered))
        return false;
    m_nBuffered = 0;
    return true;
}

bool CRiffWriter::PatchLe32(uint64_t nOffset, uint32_t v) {
    if (!m_buf)
        return false;
    uint8_t bytes[4];
    StoreLe32(bytes, v);
    // The field may lie on disk, in the buffer, or across the two.
    const uint64_t nOnDisk = m_file.Size();
    size_t nHead = nOffset < nOnDisk ? static_cast<size_t>(std::min<uint64_t>(4, nOnDisk - nOffset)) : 0;
    if (nHead > 0 && !m_file.WriteAt(nOffset, bytes, nHead))
        return false;
    if (nHead < 4)
        std::memcpy(m_buf.get() + (nOffset + nHead - nOnDisk), bytes + nHead, 4 - nHead);
    return true;
}

bool CRiffWriter::Ascend(const SChunk& ck) {
    const uint64_t nSize = Tell() - ck.dwDataOffset;
    if (nSize > UINT32_MAX)
        return false;
    if ((nSize & 1) && !Write("", 1))
        return false;
    return PatchLe32(ck.dwDataOffset - 4, static_cast<uint32_t>(nSize));
}

bool CRiffWriter::Commit() {
    if (!Flush() || !m_file.Commit()) {
        m_file.Discard();
        return false;
    }
    return true;
}
