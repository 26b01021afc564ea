// SPDX-License-Identifier: MIT
#include "FuzzSupport.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Declared ahead because MakeScratchFolder registers it, while its body needs ScratchFolder, which
// comes later still.
void RemoveScratchFolder();

std::string MakeScratchFolder() {
    // Memory-backed when the system has it: thousands of small files a second.
    for (const char* pszBase : {"/dev/shm", "/tmp"}) {
        std::string strTemplate = std::string(pszBase) + "/snipwright-fuzz-XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs a writable string, which then holds
        // the real name. A failure moves on to the next base.
        if (::mkdtemp(strTemplate.data())) {
            // Runs at a normal exit only: abort, and so a failed FUZZ_CHECK, skips it and leaves
            // the folder behind.
            std::atexit(RemoveScratchFolder);
            return strTemplate;
        }
    }
    std::fprintf(stderr, "no scratch folder\n");
    std::abort();
}

void RemoveScratchFolder() {
    // rmdir removes only an empty folder, so the files must go first.
    EmptyFolder(ScratchFolder());
    ::rmdir(ScratchFolder().c_str());
}

}  // namespace

const std::string& ScratchFolder() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* pFolder = new std::string(MakeScratchFolder());
    return *pFolder;
}

bool WriteWhole(const std::string& strPath, const uint8_t* pData, size_t nSize) {
    int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool bOk = true;
    while (nSize > 0 && bOk) {
        ssize_t k = ::write(fd, pData, nSize);
        // write may take fewer bytes than asked, so the loop advances by what it took; 0 or an
        // error ends it. With nSize 0 the loop is skipped and an empty file is left.
        bOk = k > 0;
        if (bOk) {
            pData += k;
            nSize -= static_cast<size_t>(k);
        }
    }
    // close comes first in the condition so that the descriptor is released after a failed write
    // too.
    return (::close(fd) == 0) && bOk;
}

Bytes ReadWhole(const std::string& strPath) {
    Bytes out;
    int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    uint8_t buf[65536];
    for (;;) {
        ssize_t k = ::read(fd, buf, sizeof buf);
        if (k <= 0)
            break;
        out.insert(out.end(), buf, buf + k);
    }
    ::close(fd);
    return out;
}

std::vector<std::string> ListFolder(const std::string& strFolder) {
    std::vector<std::string> names;
    if (DIR* pDir = ::opendir(strFolder.c_str())) {
        while (const dirent* pEntry = ::readdir(pDir)) {
            std::string strName = pEntry->d_name;
            if (strName != "." && strName != "..")
                names.push_back(strName);
        }
        ::closedir(pDir);
    }
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::string& strFolder) {
    // The names are all collected before the first unlink, so the folder does not change while it
    // is being read.
    for (const std::string& strName : ListFolder(strFolder))
        ::unlink((strFolder + "/" + strName).c_str());
}

uint32_t Le32(const uint8_t* p) {
    // Only the top byte needs the cast: as an int, a value of 0x80 or more shifted by 24 would
    // reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Le32At(const Bytes& b, size_t nAt) {
    FUZZ_CHECK(nAt + 4 <= b.size());
    return Le32(b.data() + nAt);
}

uint64_t Le64At(const Bytes& b, size_t nAt) { return Le32At(b, nAt) | static_cast<uint64_t>(Le32At(b, nAt + 4)) << 32; }

SCutTimes ControlTimes(const uint8_t* p) {
    // This order is the input layout, so changing it would give saved inputs other times.
    static constexpr uint32_t SCutTimes::*kOrder[6] = {&SCutTimes::dwFrom,   &SCutTimes::dwFadeIn,
                                                       &SCutTimes::dwHeadBlank, &SCutTimes::dwLength,
                                                       &SCutTimes::dwFadeOut, &SCutTimes::dwTailBlank};
    SCutTimes times;
    for (int i = 0; i < 6; ++i) {
        const uint32_t v = p[3 + 2 * i] | (p[4 + 2 * i] << 8);
        // For i = 2 the value is in bytes 7 and 8 and the flag is bit 2: 64 00 gives 100, or
        // 0xFFFFFF9B with the bit set. Sixteen bits thus reach both ends of the 32-bit range.
        times.*kOrder[i] = (p[0] >> i & 1) ? UINT32_MAX - v : v;
    }
    return times;
}
