// SPDX-License-Identifier: MIT
#pragma once
// The buffered reader of sources, lists of names and settings files.

#include "platform/FileCalls.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a regular file through a large buffer of its own. Devices, pipes and
// folders are refused at Open: they have no end or no bytes to cut. A list of
// names is read as a stream instead (OpenStream), as it comes.
class CFileReader {
public:
    static constexpr size_t kBufferSize = 256 * 1024;

    CFileReader() = default;
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    bool Open(const std::string& strPath);
    // The file named, a pipe or a device too, waiting for a pipe's writer (a
    // folder fails at the first read); or standard input, left open at Close.
    // A stream is read with ReadSome alone; its Size is 0.
    bool OpenStream(const std::string& strPath);
    void OpenStandardInput();
    void Close();
    int Fd() const { return m_fd; }

    uint64_t Size() const { return m_nSize; }  // as it was at Open
    uint64_t Tell() const { return m_nBufPos + m_nBegin; }
    uint64_t Remaining() const { return Tell() < m_nSize ? m_nSize - Tell() : 0; }
    bool Seek(uint64_t nPos);

    // Copies up to n bytes; returns the count (short only at the end of the
    // file), 0 at the end, -1 on a read error.
    int64_t Read(void* pDst, size_t n);

    // Like Read, but hands out up to n (at most kBufferSize) bytes in place in
    // the reader's own buffer. They stay valid and writable until the next call.
    int64_t ReadView(uint8_t*& pData, size_t n);

    // Copies n bytes from file offset nPos straight into pDst, past the
    // buffer: for small reads far apart, which a buffer filled for each would
    // multiply. Returns the count (short only at the end of the file), -1 on
    // a read error; the position is then after them.
    int64_t ReadAt(uint64_t nPos, void* pDst, size_t n);
    // What one read of the system gives, up to n bytes, as soon as any come:
    // 0 at the end, -1 on a read error.
    int64_t ReadSome(void* pDst, size_t n);

    // The system's error code of the last failure, 0 when none was given.
    int Error() const { return m_nError; }

private:
    bool Fill(size_t nWanted);  // at least nWanted bytes buffered, or the end reached

    // A byte at file offset f lies at m_buf[f - m_nBufPos], at its place in
    // the page, so that the reads copy at full speed.
    static constexpr size_t kCapacity = kBufferSize + kPageBytes;
    int m_fd = -1;
    bool m_bOwnsFd = true;  // false for standard input
    uint64_t m_nSize = 0;
    SPageBuffer m_buf;       // kCapacity bytes while open
    uint64_t m_nBufPos = 0;  // file offset of m_buf[0], a multiple of kPageBytes
    size_t m_nValid = 0;     // first valid byte in m_buf
    size_t m_nBegin = 0;     // next unread byte in m_buf
    size_t m_nEnd = 0;       // end of the valid bytes in m_buf
    int m_nError = 0;
};
