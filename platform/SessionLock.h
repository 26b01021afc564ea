// SPDX-License-Identifier: MIT
#pragma once
// Locks that live as long as the process holding them, local to the user's
// session: lock files in $XDG_RUNTIME_DIR, or in a private folder
// /tmp/snipwright-<uid> where there is no runtime folder. A lock ends with
// the process that holds it, however the process ends.

#include <string>

// The folder the locks live in, opened, or none. The runtime folder is used
// when XDG_RUNTIME_DIR names an absolute folder; otherwise strTmpRoot's
// "snipwright-<uid>", made 0700 where missing, and taken only when it is a
// folder (not a link) owned by the user with no rights for anyone else.
class CLockFolder {
public:
    CLockFolder(const char* pszRuntimeDir, const std::string& strTmpRoot);
    // From the process's environment and /tmp.
    CLockFolder();
    ~CLockFolder();
    CLockFolder(const CLockFolder&) = delete;
    CLockFolder& operator=(const CLockFolder&) = delete;

    bool IsOpen() const { return m_fdFolder >= 0; }
    int Descriptor() const { return m_fdFolder; }

private:
    int m_fdFolder = -1;
};

enum class ELockResult {
    Taken,          // this process holds it now
    HeldElsewhere,  // another process holds it
    Unavailable,    // no lock could be made here (no folder, a full disk, not a plain file)
};

class CSessionLock {
public:
    CSessionLock() = default;
    ~CSessionLock();
    CSessionLock(const CSessionLock&) = delete;
    CSessionLock& operator=(const CSessionLock&) = delete;

    // Opens or creates the lock file strName and takes it without waiting.
    ELockResult Create(const CLockFolder& folder, const std::string& strName);
    void Release();

private:
    int m_fd = -1;
};

// Some process holds a lock on the file strName; the file is never created.
bool IsSessionLockHeld(const CLockFolder& folder, const std::string& strName);
