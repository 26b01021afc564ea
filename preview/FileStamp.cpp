// SPDX-License-Identifier: MIT
#include "preview/FileStamp.h"

#include <sys/stat.h>

// Reads size and modification time through stat, the time joined into nanoseconds; whatever makes
// stat fail gives an untaken stamp.
SFileStamp StampOf(const std::string& strPath) {
    struct stat st {};
    SFileStamp stamp;
    if (::stat(strPath.c_str(), &st) != 0)
        return stamp;
    stamp.nSize = static_cast<int64_t>(st.st_size);
    stamp.nMtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}
