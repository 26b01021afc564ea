/*
 * Reads regular files through a buffer held in memory and writes new files under a temporary name
 * beside their destination. The reads, data writes, flushes and in-kernel copies go through one
 * process-wide table, while opens, seeks, truncation and renames call the system directly. A
 * reader is opened, then read or moved by Seek, with the descriptor's offset kept at the end of
 * the buffered bytes. An output file goes from Create through writes to Commit; Discard, which the
 * destructor also runs, removes whatever was not committed.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ssize_t SysRead(int fd, void* p, size_t n) { return ::read(fd, p, n); }
ssize_t SysWrite(int fd, const void* p, size_t n) { return ::write(fd, p, n); }
ssize_t SysPwrite(int fd, const void* p, size_t n, off_t o) { return ::pwrite(fd, p, n, o); }
int SysFsync(int fd) { return ::fsync(fd); }
ssize_t SysCopyRange(int fdIn, off_t* pOffIn, int fdOut, off_t* pOffOut, size_t n) {
    return ::copy_file_range(fdIn, pOffIn, fdOut, pOffOut, n, 0);
}

SFileCalls g_calls{SysRead, SysWrite, SysPwrite, SysFsync, SysCopyRange};

// Writes all n bytes through writeSome(p, n, nDone), which may write fewer;
// a call that writes nothing is a failure (a full disk, say).
template <typename FWriteSome>
bool WriteFully(const uint8_t* p, size_t n, FWriteSome writeSome) {
    // The count done so far is handed to the callback, so that a positioned write can move its
    // offset along. With n at 0 no call is made and the result is true.
    size_t nDone = 0;
    while (nDone < n) {
        ssize_t k = writeSome(p + nDone, n - nDone, nDone);
        // A signal that arrives before any byte is written gives EINTR; the same piece is tried
        // again.
        if (k < 0 && errno == EINTR)
            continue;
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
        // After a short write the offset moves on by what is done: of 50 bytes at offset 100, a
        // first call taking 30 leaves 20 to write at 130.
        return FileCalls().pwrite(fd, q, m, static_cast<off_t>(off + nDone));
    });
}

std::string NameOf(const std::string& strPath) {
    size_t slash = strPath.rfind('/');
    return slash == std::string::npos ? strPath : strPath.substr(slash + 1);
}

// Picks the temporary names. Seeded once: asking the system's random source for
// every new file costs more than a whole short cut; O_EXCL settles any clash.
std::mt19937& TempNameRandom() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// Tells whether an existing destination could be replaced by a plain create:
// not a folder, and writable by us.
bool DestinationWritable(const std::string& strDest) {
    struct stat st {};
    // A name that does not exist yet passes here; if its folder is missing too, the open in Create
    // fails instead.
    if (::stat(strDest.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return false;
    // Renaming over a file asks for write permission on the folder only, so without this check a
    // read-only file would be replaced.
    return ::access(strDest.c_str(), W_OK) == 0;
}

}  // namespace

SFileCalls& FileCalls() { return g_calls; }

// The old table is copied before the new one goes in, and the destructor puts that copy back.
// Nested objects must therefore end in reverse order. The table has no lock: swap it while no
// other thread makes file calls.
CScopedFileCalls::CScopedFileCalls(const SFileCalls& calls) : m_saved(g_calls) { g_calls = calls; }
CScopedFileCalls::~CScopedFileCalls() { g_calls = m_saved; }

std::string NativeFolderOf(const std::string& strPath) {
    // "a/b" gives "a", "b" gives ".", and "/b" gives "/", since cutting at the slash would leave
    // an empty path there.
    size_t slash = strPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : strPath.substr(0, slash);
}

// ---------------------------------------------------------------- CFileReader

CFileReader::~CFileReader() { Close(); }

bool CFileReader::Open(const std::string& strPath) {
    Close();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the check for a
    // regular file then turns the pipe away.
    int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_nSize = static_cast<uint64_t>(st.st_size);
    m_buf.reset(new uint8_t[kBufferSize]);
    m_nBufPos = 0;
    m_nBegin = m_nEnd = 0;
    m_bError = false;
    return true;
}

void CFileReader::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buf.reset();
    m_nBegin = m_nEnd = 0;
}

bool CFileReader::Seek(uint64_t nPos) {
    if (m_fd < 0)
        return false;
    // The end of the buffered bytes counts as inside: the descriptor stands there, so the next
    // Fill reads on without an lseek.
    if (nPos >= m_nBufPos && nPos <= m_nBufPos + m_nEnd) {
        m_nBegin = static_cast<size_t>(nPos - m_nBufPos);
        return true;
    }
    if (::lseek(m_fd, static_cast<off_t>(nPos), SEEK_SET) < 0)
        return false;
    m_nBufPos = nPos;
    m_nBegin = m_nEnd = 0;
    return true;
}

// nWanted must not exceed kBufferSize, which ReadView sees to. True can also mean that the file
// ended early, so the caller has to look at how many bytes are there.
bool CFileReader::Fill(size_t nWanted) {
    if (m_nEnd - m_nBegin >= nWanted)
        return true;
    // Keep what is left, at the front, then read as much as fits.
    size_t nLeft = m_nEnd - m_nBegin;
    if (m_nBegin > 0) {
        // The ranges may overlap, hence memmove. The buffer's file offset grows by the bytes
        // dropped, which leaves the reading position unchanged.
        std::memmove(m_buf.get(), m_buf.get() + m_nBegin, nLeft);
        m_nBufPos += m_nBegin;
        m_nBegin = 0;
        m_nEnd = nLeft;
    }
    while (m_nEnd < nWanted) {
        ssize_t k = FileCalls().read(m_fd, m_buf.get() + m_nEnd, kBufferSize - m_nEnd);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            m_bError = true;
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
    if (!Fill(n))
        return -1;
    size_t k = std::min(n, m_nEnd - m_nBegin);
    pData = m_buf.get() + m_nBegin;
    m_nBegin += k;
    return static_cast<int64_t>(k);
}

int64_t CFileReader::Read(void* pDst, size_t n) {
    auto* p = static_cast<uint8_t*>(pDst);
    size_t nDone = 0;
    // One view gives at most kBufferSize bytes, so a request for 600 KiB takes views of 256, 256
    // and 88 KiB. An error gives -1 even when earlier views were already copied.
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

// ---------------------------------------------------------------- COutputFile

COutputFile::~COutputFile() { Discard(); }

bool COutputFile::Create(const std::string& strDest) {
    Discard();
    if (!DestinationWritable(strDest))
        return false;
    std::string strFolder = NativeFolderOf(strDest);
    std::string strStem = strFolder + "/." + NameOf(strDest) + ".";
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // A new name is tried only when the last one was taken; any other error ends the search at
    // once.
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string strTemp = strStem;
        unsigned v = TempNameRandom()();
        // Six base-36 digits, lowest first: 37 gives "110000".
        for (int i = 0; i < 6; ++i, v /= 36)
            strTemp += kDigits[v % 36];
        strTemp += ".part";
        // 0666 as for any new file: the umask decides, not a private mode.
        int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_nSize = 0;
            m_strTemp = strTemp;
            m_strDest = strDest;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool COutputFile::Write(const void* pData, size_t n) {
    if (m_fd < 0 || !WriteAll(m_fd, static_cast<const uint8_t*>(pData), n))
        return false;
    m_nSize += n;
    return true;
}

// Only bytes already written can be overwritten, so the size stays as it is. pwrite leaves the
// file's own offset alone, and the next Write still appends.
bool COutputFile::WriteAt(uint64_t nOffset, const void* pData, size_t n) {
    return m_fd >= 0 && nOffset + n <= m_nSize &&
           PwriteAll(m_fd, static_cast<const uint8_t*>(pData), n, nOffset);
}

uint64_t COutputFile::AppendFrom(int fdIn, uint64_t nOffset, uint64_t n) {
    if (m_fd < 0)
        return 0;
    auto offIn = static_cast<off_t>(nOffset);
    auto offOut = static_cast<off_t>(m_nSize);
    uint64_t nDone = 0;
    while (nDone < n) {
        // The call moves both offsets on by what it copied, so a further turn continues where the
        // last one stopped.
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
        Discard();  // its length is no longer known: every later write fails
        return 0;
    }
    return nDone;
}

bool COutputFile::Truncate(uint64_t nSize) {
    if (m_fd < 0 || nSize > m_nSize || ::ftruncate(m_fd, static_cast<off_t>(nSize)) != 0 ||
        ::lseek(m_fd, static_cast<off_t>(nSize), SEEK_SET) < 0)
        return false;
    m_nSize = nSize;
    return true;
}

bool COutputFile::Commit() {
    if (m_fd < 0)
        return false;
    // The contents are flushed before the rename; otherwise a power cut could leave the
    // destination's name on a file whose bytes never reached the disk.
    bool bOk = FileCalls().fsync(m_fd) == 0;
    bOk = (::close(m_fd) == 0) && bOk;
    // Cleared even when close fails, so that Discard does not close the same number again.
    m_fd = -1;
    if (!bOk || ::rename(m_strTemp.c_str(), m_strDest.c_str()) != 0) {
        Discard();
        return false;
    }
    m_strTemp.clear();
    // The new name itself should survive a power cut too.
    int dirFd = ::open(NativeFolderOf(m_strDest).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The file is already in place here, so the outcome of this flush does not change the
        // result.
        FileCalls().fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Can be called in any state and more than once: a closed descriptor and an empty name are
// skipped. Commit clears the name after its rename, so a later Discard removes nothing.
void COutputFile::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty())
        ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
}
