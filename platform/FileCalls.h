// SPDX-License-Identifier: MIT
#pragma once
// What the reader and the output file share: the system calls they make, in
// one table a test can swap, and memory laid out so that copies between it
// and a file run at full speed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

// The system copies between a file and memory at full speed only where the
// memory's address and the file's offset lie at the same place within a page:
// processors that copy with one string instruction (rep movsb) copy at a
// tenth of the speed when source and target are misaligned to each other.
// The buffers below keep their bytes so, from a page-aligned start.
constexpr size_t kPageBytes = 4096;
// nBytes of memory from a page boundary on, in an allocation of its own.
struct SPageBuffer {
    void Allocate(size_t nBytes);
    void Free();
    uint8_t* Get() const { return pStart; }

    std::unique_ptr<uint8_t[]> pMemory;  // never zeroed: only read or written into
    uint8_t* pStart = nullptr;
};
// memcpy in vector moves of our own: glibc copies runs of 4 KiB to 256 KiB
// with the string instruction, slow on such processors between two places
// misaligned to each other.
void CopyBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n);

// The system calls the core makes, in one table so that a test can make a
// disk fail on demand. Production code never changes them.
struct SFileCalls {
    ssize_t (*read)(int, void*, size_t);
    ssize_t (*write)(int, const void*, size_t);
    ssize_t (*pwrite)(int, const void*, size_t, off_t);
    int (*fsync)(int);
    // copy_file_range(2) with both offsets given.
    ssize_t (*copyRange)(int, off_t*, int, off_t*, size_t);
    // A new file without a name, for writing, in the folder open as the
    // argument (open(2) with O_TMPFILE); -1 where the file system refuses.
    int (*openUnnamed)(int);
    // renameat(2).
    int (*rename)(int, const char*, int, const char*);
};
SFileCalls& FileCalls();

// Swaps the table for the life of the object (tests only).
class CScopedFileCalls {
public:
    explicit CScopedFileCalls(const SFileCalls& calls);
    ~CScopedFileCalls();
    CScopedFileCalls(const CScopedFileCalls&) = delete;
    CScopedFileCalls& operator=(const CScopedFileCalls&) = delete;

private:
    SFileCalls m_saved;
};
