// SPDX-License-Identifier: MIT
#include "batch/OutputCheck.h"

#include "platform/Folders.h"

#include <cerrno>
#include <sys/stat.h>

namespace {
EOutputState StateOfLookupError(int nError, const std::string& strPath) {
    switch (nError) {
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return EOutputState::BadPath;
    case ENOENT:
        // Either the file or its folder is missing; only the second is a bad name.
        return IsFolder(NativeFolderOf(strPath)) ? EOutputState::Absent : EOutputState::BadPath;
    default:
        // Denied access and the like: the name itself is fine.
        return EOutputState::Absent;
    }
}
}  // namespace

EOutputState TestOutputPath(const std::string& strPath, const std::string& strSource) {
    struct stat st;
    if (::lstat(strPath.c_str(), &st) != 0)
        return StateOfLookupError(errno, strPath);
    std::optional<SFileId> output = FileIdOf(strPath);
    if (output && output == FileIdOf(strSource))
        return EOutputState::IsSource;
    return EOutputState::Exists;
}
