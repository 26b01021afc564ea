// SPDX-License-Identifier: MIT
#include "platform/SessionLock.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

int OpenFolder(const std::string& strPath, int nExtraFlags) {
    return ::open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | nExtraFlags);
}

// Ours alone: a folder of this user that nobody else may enter or change,
// without special bits; and one we may make files in, or no lock could be
// made there (mode 0500, a read-only mount), and another copy that found
// the place usable would run beside this one.
bool IsPrivateFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07077) == 0 &&
           ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// The folder at strPath when it is ours alone, or -1. One just made may have
// lost rights to the umask, never gained any: it is made 0700 once more.
int OpenIfPrivate(const std::string& strPath, int nExtraFlags, bool bJustMade = false) {
    const int fd = OpenFolder(strPath, nExtraFlags);
    if (fd >= 0 && bJustMade)
        ::fchmod(fd, 0700);
    if (fd >= 0 && !IsPrivateFolder(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// strPath, made 0700 where missing (with its parents when bParents), taken
// when ours alone.
int OpenMadePrivateFolder(const std::string& strPath, bool bParents, int nExtraFlags) {
    const bool bMade = bParents ? !IsFolder(strPath) && MakeFolders(strPath) : ::mkdir(strPath.c_str(), 0700) == 0;
    return OpenIfPrivate(strPath, nExtraFlags, bMade);
}

// The lock file, when it is a plain file; a fifo or a device at the name is
// not waited on or used.
int OpenLockFile(const CLockFolder& folder, const std::string& strName, int nFlags) {
    if (!folder.IsOpen() || strName.empty() || strName.find('/') != std::string::npos)
        return -1;
    int fd;
    do
        fd = ::openat(folder.Descriptor(), strName.c_str(), nFlags | kOpenFlags, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The user's own place for the locks, where the others cannot be used.
std::string OwnLockFolder() {
    const std::string strCache = UserCacheHome();
    return strCache.empty() ? std::string() : strCache + "/snipwright";
}

int TryLock(int fd, int nMode) {
    int nResult;
    do
        nResult = ::flock(fd, nMode | LOCK_NB);
    while (nResult != 0 && errno == EINTR);
    return nResult;
}

}  // namespace

CLockFolder::CLockFolder(const char* pszRuntimeDir, const std::string& strTmpRoot, const std::string& strOwnFolder) {
    // A relative XDG_RUNTIME_DIR is invalid and is to be ignored.
    if (pszRuntimeDir && pszRuntimeDir[0] == '/')
        m_fdFolder = OpenIfPrivate(pszRuntimeDir, 0);
    // Another user may have made the /tmp folder first: then the user's own.
    if (m_fdFolder < 0)
        m_fdFolder = OpenMadePrivateFolder(strTmpRoot + "/snipwright-" + std::to_string(::geteuid()), false, O_NOFOLLOW);
    if (m_fdFolder < 0 && !strOwnFolder.empty())
        m_fdFolder = OpenMadePrivateFolder(strOwnFolder, true, 0);
}

CLockFolder::CLockFolder() : CLockFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp", OwnLockFolder()) {}

CLockFolder::~CLockFolder() {
    if (m_fdFolder >= 0)
        ::close(m_fdFolder);
}

CSessionLock::~CSessionLock() { Release(); }

ELockResult CSessionLock::Create(const CLockFolder& folder, const std::string& strName) {
    Release();
    m_fd = OpenLockFile(folder, strName, O_RDWR | O_CREAT);
    if (m_fd < 0)
        return ELockResult::Unavailable;
    if (TryLock(m_fd, LOCK_EX) == 0)
        return ELockResult::Taken;
    const bool bHeld = errno == EWOULDBLOCK;
    Release();
    return bHeld ? ELockResult::HeldElsewhere : ELockResult::Unavailable;
}

void CSessionLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool IsSessionLockHeld(const CLockFolder& folder, const std::string& strName) {
    const int fd = OpenLockFile(folder, strName, O_RDONLY);
    if (fd < 0)
        return false;
    // Any lock at all conflicts with an exclusive one; ours goes with the
    // descriptor.
    const bool bHeld = TryLock(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return bHeld;
}
