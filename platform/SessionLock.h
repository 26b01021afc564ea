// SPDX-License-Identifier: MIT
#pragma once
// Locks that live as long as the process holding them, local to the user's
// session: lock files in $XDG_RUNTIME_DIR, or in a private folder
// /tmp/snipwright-<uid>, or in $XDG_CACHE_HOME/snipwright. A lock ends with
// the process that holds it, however the process ends.

#include <string>

// The folder the locks live in, opened, or none. Each place is taken only
// when it is a folder owned by the user with no rights for anyone else, so
// that no other user can hold or remove the user's locks, and one where the
// user may make files, so that a lock can be made there; the first such of:
// the runtime folder XDG_RUNTIME_DIR names (when absolute); strTmpRoot's
// "snipwright-<uid>", made 0700 where missing and not followed when a link;
// strOwnFolder, made 0700 with its parents where missing ("" for none).
class CLockFolder {
public:
    CLockFolder(const char* pszRuntimeDir, const std::string& strTmpRoot, const std::string& strOwnFolder = "");
    // From the process's environment, /tmp and the user's cache folder
    // (~/.cache/snipwright by default).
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
