// SPDX-License-Identifier: MIT
#include "support/SmallTmpfs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Mounts a tmpfs of a given size over a fresh temporary folder, so that a test can run it full or
// make it read-only. A failure leaves m_bMounted false and a reason in m_strWhyNot, and the object
// then still works as a plain folder. Check IsMounted before FillUp, which would otherwise fill
// the disk that holds the temporary folder.
CSmallTmpfs::CSmallTmpfs(size_t nBytes) {
    if (::geteuid() != 0) {
        m_strWhyNot = "a full disk is a small tmpfs, and only root may mount one";
        return;
    }
    const std::string strOptions = "size=" + std::to_string(nBytes) + ",mode=0755";
    if (::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, strOptions.c_str()) != 0) {
        m_strWhyNot = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        return;
    }
    m_bMounted = true;
}

CSmallTmpfs::~CSmallTmpfs() {
    // Lazily, so that a file a failed test left open cannot keep it mounted.
    if (m_bMounted)
        ::umount2(m_dir.Path().c_str(), MNT_DETACH);
}

bool CSmallTmpfs::MakeReadOnly() {
    // A remount sets the flags anew, so nosuid and nodev are named again. It fails while a file
    // there is open for writing.
    return m_bMounted &&
           ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool CSmallTmpfs::FillUp(const std::string& strName) const {
    int fd = ::open((m_dir / strName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<uint8_t> block(4096, 0xAB);
    for (;;) {
        ssize_t k = ::write(fd, block.data(), block.size());
        // A short write also counts as progress; the loop ends only when a write brings nothing,
        // and only ENOSPC means full.
        if (k > 0)
            continue;
        const bool bFull = k < 0 && errno == ENOSPC;
        ::close(fd);
        return bFull;
    }
}

uint64_t CSmallTmpfs::FreeBytes() const {
    struct statvfs st {};
    // A failed query gives 0 too, the same as a full file system.
    if (::statvfs(m_dir.Path().c_str(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}
