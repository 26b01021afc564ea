// SPDX-License-Identifier: MIT
#include "platform/TrailingSpace.h"

#include <sys/stat.h>

#include "paths/Text.h"

namespace {
// Links count as names even when they lead nowhere: the user named them.
bool NamesSomething(const std::string& strPath) {
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}
}  // namespace

std::string TrimPathTrailingSpace(const std::string& strPath) {
    std::string strTrimmed = TrimTrailingSpace(strPath);
    if (strTrimmed.size() == strPath.size() || strTrimmed.empty())
        return strTrimmed;
    if (!NamesSomething(strPath) && NamesSomething(strTrimmed))
        return strTrimmed;
    return strPath;
}
