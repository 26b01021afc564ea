// SPDX-License-Identifier: MIT
#include "platform/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileReader::~CFileReader() { Close(); }

bool CFileReader::Open(const std::string& strPath) {
    Close();
    m_nError = 0;
    // Not blocking on a pipe without a writer, nor taking a terminal as ours:
    // neither is kept past the check below.
    int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    struct stat st {};
    const bool bKnown = ::fstat(fd, &st) == 0;
    if (!bKnown || !S_ISREG(st.st_mode)) {
        // A folder says so; a pipe or a device has no error of its own.
        m_nError = !bKnown ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_nSize = static_cast<uint64_t>(st.st_size);
    // The extra page in kCapacity leaves room for a start anywhere within the first page plus a
    // full kBufferSize of data.
    m_buf.Allocate(kCapacity);
    m_nBufPos = 0;
    m_nValid = m_nBegin = m_nEnd = 0;
    return true;
}

bool CFileReader::OpenStream(const std::string& strPath) {
    Close();
    m_nError = 0;
    // Without O_NONBLOCK, both this open and later reads wait for data. No buffer is allocated, so
    // the calls that go through Fill are not for streams.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    m_fd = fd;
    m_nSize = 0;
    return true;
}

void CFileReader::OpenStandardInput() {
    Close();
    m_nError = 0;
    m_fd = STDIN_FILENO;
    m_bOwnsFd = false;
    m_nSize = 0;
}

void CFileReader::Close() {
    if (m_fd >= 0 && m_bOwnsFd)
        ::close(m_fd);
    m_fd = -1;
    // Back to owning, or a file opened after standard input would never be closed. The error code
    // is kept, so Error still answers after Close.
    m_bOwnsFd = true;
    m_buf.Free();
    m_nValid = m_nBegin = m_nEnd = 0;
}

bool CFileReader::Seek(uint64_t nPos) {
    if (m_fd < 0)
        return false;
    // Bytes before m_nValid were never filled, so a position there needs a real seek even though
    // it lies within the buffer's range.
    if (nPos >= m_nBufPos + m_nValid && nPos <= m_nBufPos + m_nEnd) {
        m_nBegin = static_cast<size_t>(nPos - m_nBufPos);
        return true;
    }
    if (::lseek(m_fd, static_cast<off_t>(nPos), SEEK_SET) < 0) {
        m_nError = errno;
        return false;
    }
    // Position 10000 gives a buffer offset of 8192 and an index of 1808, so the next read lands at
    // the same place in its page as in the file.
    m_nBufPos = nPos - nPos % kPageBytes;
    m_nValid = m_nBegin = m_nEnd = static_cast<size_t>(nPos % kPageBytes);
    return true;
}

bool CFileReader::Fill(size_t nWanted) {
    if (m_nEnd - m_nBegin >= nWanted)
        return true;
    // Keep what is left, in the first page, then read as much as fits.
    const size_t nLeft = m_nEnd - m_nBegin;
    const uint64_t nPos = Tell();
    const size_t nHead = static_cast<size_t>(nPos % kPageBytes);
    // m_nBufPos is a multiple of the page size, so the bytes move down by whole pages: from index
    // 5000 to 904, with m_nBufPos up by 4096. Afterwards m_nBegin is below 4096, and up to
    // kBufferSize wanted bytes fit behind it.
    if (m_nBegin != nHead) {
        std::memmove(m_buf.Get() + nHead, m_buf.Get() + m_nBegin, nLeft);
        m_nBufPos = nPos - nHead;
        m_nValid = m_nBegin = nHead;
        m_nEnd = nHead + nLeft;
    }
    while (m_nEnd - m_nBegin < nWanted) {
        ssize_t k = FileCalls().read(m_fd, m_buf.Get() + m_nEnd, kCapacity - m_nEnd);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            m_nError = errno;
            return false;
        }
        if (k == 0)
            break;
        m_nEnd += static_cast<size_t>(k);
    }
    return true;
}

int64_t CFileReader::ReadView(uint8_t*& pData, size_t n) {
    if (m_fd < 0)
        return -1;
    if (n > kBufferSize)
        n = kBufferSize;
    // After a failed read, bytes buffered earlier are not handed out, but they stay in the buffer
    // and the position does not move.
    if (!Fill(n))
        return -1;
    size_t k = std::min(n, m_nEnd - m_nBegin);
    pData = m_buf.Get() + m_nBegin;
    m_nBegin += k;
    return static_cast<int64_t>(k);
}

int64_t CFileReader::Read(void* pDst, size_t n) {
    auto* p = static_cast<uint8_t*>(pDst);
    size_t nDone = 0;
    // Needed for requests above kBufferSize, which ReadView cuts down; a view of 0 bytes means the
    // end of the file.
    while (nDone < n) {
        uint8_t* pView = nullptr;
        int64_t k = ReadView(pView, n - nDone);
        if (k < 0)
            return -1;
        if (k == 0)
            break;
        std::memcpy(p + nDone, pView, static_cast<size_t>(k));
        nDone += static_cast<size_t>(k);
    }
    return static_cast<int64_t>(nDone);
}

int64_t CFileReader::ReadAt(uint64_t nPos, void* pDst, size_t n) {
    if (!Seek(nPos))
        return -1;
    // What the buffer holds of them already is copied from it.
    const size_t nHeld = std::min(n, m_nEnd - m_nBegin);
    std::memcpy(pDst, m_buf.Get() + m_nBegin, nHeld);
    m_nBegin += nHeld;
    auto* p = static_cast<uint8_t*>(pDst);
    size_t nDone = nHeld;
    while (nDone < n) {
        const ssize_t k = FileCalls().read(m_fd, p + nDone, n - nDone);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            m_nError = errno;
            return -1;
        }
        if (k == 0)
            break;
        nDone += static_cast<size_t>(k);
    }
    // With bytes held up to 9000, 300 bytes from 8900 take 100 from the buffer and 200 from the
    // file. The position is then 9200: m_nBufPos 8192, index 1008. When nothing came from the
    // file, the buffer still holds good and is kept.
    if (nDone > nHeld) {
        // The buffer is empty and stands where the file does.
        const uint64_t nAt = nPos + nDone;
        m_nBufPos = nAt - nAt % kPageBytes;
        m_nValid = m_nBegin = m_nEnd = static_cast<size_t>(nAt % kPageBytes);
    }
    return static_cast<int64_t>(nDone);
}

// Reads from the descriptor without touching the buffer or the position Tell gives. An n of 0
// returns 0, which looks like the end.
int64_t CFileReader::ReadSome(void* pDst, size_t n) {
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t k = FileCalls().read(m_fd, pDst, n);
        if (k >= 0)
            return k;
        if (errno != EINTR) {
            m_nError = errno;
            return -1;
        }
    }
}
