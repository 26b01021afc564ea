// SPDX-License-Identifier: MIT
#pragma once
// The output file that appears at its destination only once it is complete,
// and the flush of its folder that makes its name last.

#include "platform/Folders.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
    // The unfinished file, for reading back what was written; -1 when none.
    int Fd() const { return m_fd; }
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
