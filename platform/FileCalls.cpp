// SPDX-License-Identifier: MIT
#include "platform/FileCalls.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

ssize_t SysRead(int fd, void* p, size_t n) { return ::read(fd, p, n); }
ssize_t SysWrite(int fd, const void* p, size_t n) { return ::write(fd, p, n); }
ssize_t SysPwrite(int fd, const void* p, size_t n, off_t o) { return ::pwrite(fd, p, n, o); }
int SysFsync(int fd) { return ::fsync(fd); }
ssize_t SysCopyRange(int fdIn, off_t* pOffIn, int fdOut, off_t* pOffOut, size_t n) {
    return ::copy_file_range(fdIn, pOffIn, fdOut, pOffOut, n, 0);
}
// 0666 as for any new file: the umask decides, not a private mode.
int SysOpenUnnamed(int dirFd) { return ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }
int SysRename(int fromFd, const char* pszFrom, int toFd, const char* pszTo) {
    return ::renameat(fromFd, pszFrom, toFd, pszTo);
}

SFileCalls g_calls{SysRead, SysWrite, SysPwrite, SysFsync, SysCopyRange, SysOpenUnnamed, SysRename};

}  // namespace

SFileCalls& FileCalls() { return g_calls; }

CScopedFileCalls::CScopedFileCalls(const SFileCalls& calls) : m_saved(g_calls) { g_calls = calls; }
CScopedFileCalls::~CScopedFileCalls() { g_calls = m_saved; }

void SPageBuffer::Allocate(size_t nBytes) {
    pMemory.reset(new uint8_t[nBytes + kPageBytes]);
    const auto nAddress = reinterpret_cast<uintptr_t>(pMemory.get());
    pStart = pMemory.get() + (kPageBytes - nAddress % kPageBytes) % kPageBytes;
}

void SPageBuffer::Free() {
    pMemory.reset();
    pStart = nullptr;
}

#if defined(__GNUC__)
// 128 bytes a turn in moves of 32, unaligned on either side; in AVX2 where the
// processor has it, else in what the target has (16-byte moves on x86-64).
// Clang 14 (the fuzz build's) names the clones' entry so that no other file
// links to it: there, what the target has.
#if defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void CopyBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n) {
    typedef uint8_t V __attribute__((vector_size(32)));
    constexpr size_t kV = sizeof(V);
    for (; n >= 4 * kV; n -= 4 * kV, pDst += 4 * kV, pSrc += 4 * kV) {
        V a, b, c, d;
        std::memcpy(&a, pSrc, kV);
        std::memcpy(&b, pSrc + kV, kV);
        std::memcpy(&c, pSrc + 2 * kV, kV);
        std::memcpy(&d, pSrc + 3 * kV, kV);
        std::memcpy(pDst, &a, kV);
        std::memcpy(pDst + kV, &b, kV);
        std::memcpy(pDst + 2 * kV, &c, kV);
        std::memcpy(pDst + 3 * kV, &d, kV);
    }
    std::memcpy(pDst, pSrc, n);
}
#else
void CopyBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n) {
    constexpr size_t kRun = 2048;
    for (; n > kRun; n -= kRun, pDst += kRun, pSrc += kRun)
        std::memcpy(pDst, pSrc, kRun);
    std::memcpy(pDst, pSrc, n);
}
#endif
