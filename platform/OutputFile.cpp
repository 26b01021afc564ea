// SPDX-License-Identifier: MIT
#include "platform/OutputFile.h"

#include "platform/FileCalls.h"
#include "platform/Interrupt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Writes all n bytes through writeSome(p, n, nDone), which may write fewer;
// a call that writes nothing is a failure (a full disk, say).
template <typename FWriteSome>
bool WriteFully(const uint8_t* p, size_t n, FWriteSome writeSome) {
    size_t nDone = 0;
    while (nDone < n) {
        ssize_t k = writeSome(p + nDone, n - nDone, nDone);
        if (k < 0 && errno == EINTR)
            continue;
        if (k == 0)
            errno = 0;  // wrote nothing and said nothing
        if (k <= 0)
            return false;
        nDone += static_cast<size_t>(k);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    return WriteFully(p, n, [fd](const uint8_t* q, size_t m, size_t) { return FileCalls().write(fd, q, m); });
}

bool PwriteAll(int fd, const uint8_t* p, size_t n, uint64_t off) {
    return WriteFully(p, n, [fd, off](const uint8_t* q, size_t m, size_t nDone) {
        return FileCalls().pwrite(fd, q, m, static_cast<off_t>(off + nDone));
    });
}

std::string NameOf(const std::string& strPath) {
    size_t slash = strPath.rfind('/');
    return slash == std::string::npos ? strPath : strPath.substr(slash + 1);
}

// Picks the temporary names. Seeded once per thread: asking the system's
// random source for every new file costs more than a whole short cut; O_EXCL
// settles any clash.
std::mt19937& TempNameRandom() {
    thread_local std::mt19937 rng{std::random_device{}()};
    return rng;
}

// Where a new file goes and what it replaces: the destination itself, or,
// when the destination is a symlink, the file it points to, so that the link
// stays as a save in place would leave it.
struct SDestination {
    std::string strFolder;
    std::string strName;
    bool bReplaces = false;
    struct stat stOld {};  // of the file replaced
};

// Only an absent name or a regular file we may write can be replaced; a
// folder, a pipe, a device or a link that leads nowhere cannot. errno tells
// why, 0 where no system call failed.
bool ResolveDestination(const std::string& strDest, SDestination& dest) {
    struct stat st {};
    std::string strTarget = strDest;
    if (::lstat(strDest.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        dest.strFolder = NativeFolderOf(strDest);
        dest.strName = NameOf(strDest);
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> pszReal(::realpath(strDest.c_str(), nullptr), &std::free);
        if (!pszReal || ::stat(pszReal.get(), &st) != 0)
            return false;
        strTarget = pszReal.get();
    }
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return false;
    }
    if (::access(strTarget.c_str(), W_OK) != 0)
        return false;
    dest.strFolder = NativeFolderOf(strTarget);
    dest.strName = NameOf(strTarget);
    dest.bReplaces = true;
    dest.stOld = st;
    return true;
}

// The folder the new file is made in, by descriptor, so that neither the
// temporary name nor the rename depends on the length of the folder's path.
// Read access is needed only to flush the folder; without it, the file still goes in.
int OpenFolder(const std::string& strFolder) {
    int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(strFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// ".<name>.XXXXXX.part", the name shortened (at a character boundary) where the
// whole would not fit in one file name.
std::string TempNameFor(const std::string& strName) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const std::string kPart = ".part";
    constexpr size_t kRandom = 6;
    const size_t nRoom = NAME_MAX - 1 - 1 - kRandom - kPart.size();
    size_t nKeep = std::min(strName.size(), nRoom);
    while (nKeep > 0 && nKeep < strName.size() && (static_cast<uint8_t>(strName[nKeep]) & 0xC0) == 0x80)
        --nKeep;
    std::string strTemp = "." + strName.substr(0, nKeep) + ".";
    unsigned v = TempNameRandom()();
    for (size_t i = 0; i < kRandom; ++i, v /= 36)
        strTemp += kDigits[v % 36];
    return strTemp + kPart;
}

// The name /proc gives an open file of ours; a nameless file is linked
// through it.
std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A nameless new file in the folder, where its file system makes one and a
// name can be given to it later; -1 otherwise.
int OpenUnnamedFile(int dirFd) {
    const int fd = FileCalls().openUnnamed(dirFd);
    if (fd >= 0 && ::access(ProcPathOf(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The new file takes the place of the old one as the old one was: its
// permission bits, and its owner and group where the process may give them.
bool KeepOwnerAndMode(int fd, const struct stat& stOld) {
    struct stat stNew {};
    if (::fstat(fd, &stNew) != 0)
        return false;
    if ((stNew.st_uid != stOld.st_uid || stNew.st_gid != stOld.st_gid) &&
        ::fchown(fd, stOld.st_uid, stOld.st_gid) != 0 && stNew.st_gid != stOld.st_gid) {
        // Not allowed to give the file away; a group of our own may still be
        // kept, and where it may not, the file stays ours as it is.
        [[maybe_unused]] const int nKept = ::fchown(fd, static_cast<uid_t>(-1), stOld.st_gid);
    }
    // After the owner: a change of owner may clear mode bits.
    return ::fchmod(fd, stOld.st_mode & 0777) == 0;
}

// A temporary name just made, registered for an interruption to remove; where
// no more can be looked after, the name is removed again (EMFILE). Called in a
// hold, in the step that made the name.
bool RegisterOrRemove(int dirFd, const std::string& strTemp) {
    if (RegisterInterruptTemp(dirFd, strTemp.c_str()))
        return true;
    ::unlinkat(dirFd, strTemp.c_str(), 0);
    errno = EMFILE;
    return false;
}

// Makes the named temporary file and registers it, in one step that no
// interruption comes between. -1 with errno on failure.
int CreateRegistered(int dirFd, const std::string& strTemp) {
    CInterruptHold hold;
    // 0666 as for any new file: the umask decides, not a private mode.
    const int fd = ::openat(dirFd, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || RegisterOrRemove(dirFd, strTemp))
        return fd;
    ::close(fd);
    errno = EMFILE;
    return -1;
}

// Gives a nameless file (strFile, its name under /proc) the temporary name and
// registers it, in one step.
bool LinkRegistered(const std::string& strFile, int dirFd, const std::string& strTemp) {
    CInterruptHold hold;
    return ::linkat(AT_FDCWD, strFile.c_str(), dirFd, strTemp.c_str(), AT_SYMLINK_FOLLOW) == 0 &&
           RegisterOrRemove(dirFd, strTemp);
}

// Gives the finished file its name and forgets its temporary name, in one step.
bool RenameRegistered(int dirFd, const std::string& strTemp, const std::string& strName) {
    CInterruptHold hold;
    if (FileCalls().rename(dirFd, strTemp.c_str(), dirFd, strName.c_str()) != 0)
        return false;
    ForgetInterruptTemp(dirFd, strTemp.c_str());
    return true;
}

}  // namespace

// ---------------------------------------------------------------- COutputFile

COutputFile::~COutputFile() { Discard(); }

bool COutputFile::Create(const std::string& strDest) {
    Discard();
    SDestination dest;
    if (!ResolveDestination(strDest, dest))
        return Failed(errno);
    const int dirFd = OpenFolder(dest.strFolder);
    if (dirFd < 0)
        return Failed(errno);
    m_fd = OpenUnnamedFile(dirFd);
    if (m_fd < 0 && !OpenNamedTemp(dirFd, dest.strName)) {
        const int nError = errno;
        ::close(dirFd);
        return Failed(nError);
    }
    m_dirFd = dirFd;
    m_nSize = 0;
    m_strDestName = dest.strName;
    if (dest.bReplaces && !KeepOwnerAndMode(m_fd, dest.stOld)) {
        const int nError = errno;
        Discard();
        return Failed(nError);
    }
    m_nError = 0;
    return true;
}

bool COutputFile::OpenNamedTemp(int dirFd, const std::string& strName) {
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string strTemp = TempNameFor(strName);
        const int fd = CreateRegistered(dirFd, strTemp);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        m_fd = fd;
        m_strTemp = strTemp;
        return true;
    }
    return false;
}

bool COutputFile::LinkUnderTempName() {
    const std::string strFile = ProcPathOf(m_fd);
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string strTemp = TempNameFor(m_strDestName);
        if (LinkRegistered(strFile, m_dirFd, strTemp)) {
            m_strTemp = strTemp;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool COutputFile::Write(const void* pData, size_t n) {
    if (m_fd < 0)
        return false;
    if (!WriteAll(m_fd, static_cast<const uint8_t*>(pData), n))
        return Failed(errno);
    m_nSize += n;
    return true;
}

bool COutputFile::WriteAt(uint64_t nOffset, const void* pData, size_t n) {
    if (m_fd < 0 || nOffset + n > m_nSize)
        return false;
    return PwriteAll(m_fd, static_cast<const uint8_t*>(pData), n, nOffset) || Failed(errno);
}

uint64_t COutputFile::AppendFrom(int fdIn, uint64_t nOffset, uint64_t n) {
    if (m_fd < 0)
        return 0;
    auto offIn = static_cast<off_t>(nOffset);
    auto offOut = static_cast<off_t>(m_nSize);
    uint64_t nDone = 0;
    while (nDone < n) {
        ssize_t k = FileCalls().copyRange(fdIn, &offIn, m_fd, &offOut, static_cast<size_t>(n - nDone));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            break;
        nDone += static_cast<uint64_t>(k);
        m_nSize += static_cast<uint64_t>(k);
    }
    // The copy leaves the file's own offset where it was; later writes append.
    if (nDone > 0 && ::lseek(m_fd, static_cast<off_t>(m_nSize), SEEK_SET) < 0) {
        const int nError = errno;
        Discard();  // its length is no longer known: every later write fails
        Failed(nError);
        return 0;
    }
    return nDone;
}

bool COutputFile::Truncate(uint64_t nSize) {
    if (m_fd < 0 || nSize > m_nSize)
        return false;
    if (::ftruncate(m_fd, static_cast<off_t>(nSize)) != 0 || ::lseek(m_fd, static_cast<off_t>(nSize), SEEK_SET) < 0)
        return Failed(errno);
    m_nSize = nSize;
    return true;
}

bool COutputFile::Commit(CFolderFlush* pLater) {
    if (m_fd < 0)
        return false;
    bool bOk = FileCalls().fsync(m_fd) == 0;
    if (bOk && m_strTemp.empty())
        bOk = LinkUnderTempName();
    bOk = (::close(m_fd) == 0) && bOk;
    m_fd = -1;
    if (!bOk || !RenameRegistered(m_dirFd, m_strTemp, m_strDestName)) {
        const int nError = errno;
        Discard();
        return Failed(nError);
    }
    m_strTemp.clear();
    // The new name itself should survive a power cut too.
    CFolderFlush flush(m_dirFd);
    m_dirFd = -1;
    if (pLater)
        *pLater = std::move(flush);
    return true;
}

void COutputFile::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty()) {
        CInterruptHold hold;
        ::unlinkat(m_dirFd, m_strTemp.c_str(), 0);
        ForgetInterruptTemp(m_dirFd, m_strTemp.c_str());
    }
    m_strTemp.clear();
    CloseFolder();
}

// ---------------------------------------------------------------- CFolderFlush

CFolderFlush& CFolderFlush::operator=(CFolderFlush&& o) noexcept {
    if (this != &o) {
        Flush();
        m_fd = o.m_fd;
        o.m_fd = -1;
    }
    return *this;
}

std::optional<SFileId> CFolderFlush::Folder() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return SFileId{st.st_dev, st.st_ino};
}

void CFolderFlush::Flush() {
    // Not checked: the file is in place either way, and a folder opened
    // without read access cannot be flushed.
    if (m_fd >= 0)
        FileCalls().fsync(m_fd);
    Covered();
}

void CFolderFlush::Covered() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void COutputFile::CloseFolder() {
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = -1;
}

bool COutputFile::Failed(int nError) {
    m_nError = nError;
    return false;
}
