// SPDX-License-Identifier: MIT
#include "support/SparseFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

void WriteSparseFile(const std::string& strPath, uint64_t nSize,
                     const std::vector<std::pair<uint64_t, Bytes>>& pieces) {
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << strPath;
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(nSize)), 0);
    for (const auto& [nAt, bytes] : pieces)
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(nAt)),
                  static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void WriteEmptyChunksSource(const std::string& strPath) {
    const Bytes head = CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000, 8)).Build(0xFFFFFFFF);
    const Bytes data = CRiffBuilder().Chunk("data", RampBytes(100)).Chunks();
    WriteSparseFile(strPath, head.size() + kEmptyChunkBytes + data.size(),
                    {{0, head}, {head.size() + kEmptyChunkBytes, data}});
}

namespace {

// The copy of up to n bytes from *pIn: a hole there becomes a hole of the
// new file, so far as it goes; real bytes are copied by the system.
ssize_t CopyKeepingHoles(int fdIn, off_t* pIn, int fdOut, off_t* pOut, size_t n) {
    struct stat st {};
    if (::fstat(fdIn, &st) != 0)
        return -1;
    const off_t nEnd = std::min<off_t>(st.st_size, *pIn + static_cast<off_t>(n));
    if (*pIn >= nEnd)
        return 0;
    off_t nData = ::lseek(fdIn, *pIn, SEEK_DATA);
    if (nData < 0 && errno != ENXIO)
        return -1;
    if (nData < 0 || nData > *pIn) {  // ENXIO: nothing but a hole up to the end
        const off_t nHole = std::min(nData < 0 ? nEnd : nData, nEnd) - *pIn;
        if (::ftruncate(fdOut, *pOut + nHole) != 0)
            return -1;
        *pIn += nHole;
        *pOut += nHole;
        return nHole;
    }
    const off_t nDataEnd = std::min(::lseek(fdIn, *pIn, SEEK_HOLE), nEnd);
    return ::copy_file_range(fdIn, pIn, fdOut, pOut, static_cast<size_t>(nDataEnd - *pIn), 0);
}

// A write of nothing but zeros, which the copy through memory makes of a
// source's holes, becomes a hole too: the file grows to where the write
// ends, and its offset moves on as a write moves it.
ssize_t WriteKeepingHoles(int fd, const void* pData, size_t n) {
    const auto* p = static_cast<const uint8_t*>(pData);
    if (n == 0 || p[0] != 0 || std::memcmp(p, p + 1, n - 1) != 0)
        return ::write(fd, pData, n);
    struct stat st {};
    const off_t nAt = ::lseek(fd, 0, SEEK_CUR);
    if (nAt < 0 || ::fstat(fd, &st) != 0)
        return -1;
    const off_t nEnd = nAt + static_cast<off_t>(n);
    if (nEnd > st.st_size && ::ftruncate(fd, nEnd) != 0)
        return -1;
    return ::lseek(fd, nEnd, SEEK_SET) < 0 ? -1 : static_cast<ssize_t>(n);
}

SFileCalls HoleKeepingCalls() {
    SFileCalls calls = FileCalls();
    calls.copyRange = CopyKeepingHoles;
    calls.write = WriteKeepingHoles;
    return calls;
}

}  // namespace

CHoleKeepingCopy::CHoleKeepingCopy() : m_calls(HoleKeepingCalls()) {}
