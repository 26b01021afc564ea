// SPDX-License-Identifier: MIT
#pragma once
// A file as its folder entry stands: its size and modification time, which
// tell what was read of it from what it holds now.

#include <cstdint>
#include <string>

struct SFileStamp {
    int64_t nSize = -1;  // -1: none taken (no such file)
    int64_t nMtimeNs = 0;

    bool IsTaken() const { return nSize >= 0; }
    bool operator==(const SFileStamp& o) const { return nSize == o.nSize && nMtimeNs == o.nMtimeNs; }
    bool operator!=(const SFileStamp& o) const { return !(*this == o); }
};

// The file's stamp now; one not taken where there is no such file.
SFileStamp StampOf(const std::string& strPath);
