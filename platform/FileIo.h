// SPDX-License-Identifier: MIT
#pragma once
// POSIX file access for the core: a buffered reader for sources and an output
// file that appears at its destination only once it is complete.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

// The longest path the system takes: its path limit less the terminating zero.
constexpr size_t kMaxPathBytes = 4095;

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

// A new file written beside its destination and put in its place by Commit.
// Until then an older file of that name stays untouched. Where the file
// system allows it the new file has no name at all until it is complete, so
// that a process killed in the middle (kill -9, a power cut) leaves nothing
// behind; elsewhere it has a hidden temporary name, and a file never
// committed is removed, by an interruption too (platform/Interrupt.h).
// Commit gives a nameless file the temporary name and then, either way,
// renames it over the destination, and returns once the file and its name are
// on the disk, or hands the folder's flush on (CFolderFlush).
//
// A replaced file keeps its permission bits and, where the process may, its
// owner and group. A symlink at the destination is followed: the file it
// points to is replaced and the link stays. Other names of the old file (hard
// links) keep the old contents: the rename gives the name a new file.
class CFolderFlush;

class COutputFile {
public:
    COutputFile() = default;
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Fails where the destination could not be created: a folder, a pipe or a
    // device, a link that leads nowhere, a file we may not write, a missing or
    // unwritable folder.
    bool Create(const std::string& strDest);
    bool Write(const void* pData, size_t n);
    bool WriteAt(uint64_t nOffset, const void* pData, size_t n);
    // Appends up to n bytes of another file from nOffset on, inside the kernel
    // (no copy through our memory). Returns the count copied: fewer when the
    // system cannot copy so or a call fails; the caller goes on by other means.
    uint64_t AppendFrom(int fdIn, uint64_t nOffset, uint64_t n);
    // Cuts the file back to nSize bytes (no more than it holds).
    bool Truncate(uint64_t nSize);
    uint64_t Size() const { return m_nSize; }
    // Flushes to the disk and puts the file in place. With pLater, the new
    // name is on the disk only once *pLater is flushed.
    bool Commit(CFolderFlush* pLater = nullptr);
    // Removes the unfinished file, named or not.
    void Discard();

    // The system's error code of the last failure, 0 when none was given.
    int Error() const { return m_nError; }

private:
    void CloseFolder();
    bool Failed(int nError);  // keeps the code, returns false
    bool OpenNamedTemp(int dirFd, const std::string& strName);
    bool LinkUnderTempName();  // the nameless file gets its temporary name

    int m_fd = -1;
    int m_dirFd = -1;  // the destination's folder
    uint64_t m_nSize = 0;
    std::string m_strTemp;      // name in that folder while unfinished; empty while nameless
    std::string m_strDestName;  // name the file takes there
    int m_nError = 0;
};

// The file a path names, links followed: its device and inode. Nothing when
// the path names no file.
struct SFileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const SFileId& o) const { return dev == o.dev && ino == o.ino; }
};
std::optional<SFileId> FileIdOf(const std::string& strPath);

// The flush of a folder after a new name went into it, left to the holder:
// one flush of a folder makes every rename into it before the flush began
// durable, so a batch that cuts on several threads flushes a folder once for
// all the files renamed into it while the last flush ran, instead of every
// thread waiting for a flush of its own. Nothing pending flushes nothing; one
// dropped without Flush or Covered flushes then.
class CFolderFlush {
public:
    CFolderFlush() = default;
    explicit CFolderFlush(int dirFd) : m_fd(dirFd) {}
    ~CFolderFlush() { Flush(); }
    CFolderFlush(CFolderFlush&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    CFolderFlush& operator=(CFolderFlush&& o) noexcept;

    bool Pending() const { return m_fd >= 0; }
    // The folder, so that flushes of one folder are told apart from others.
    std::optional<SFileId> Folder() const;
    void Flush();
    // Another flush of the same folder that began after this rename is over.
    void Covered();

private:
    int m_fd = -1;
};

// Folder part of a native path, "." when it has none.
std::string NativeFolderOf(const std::string& strPath);
