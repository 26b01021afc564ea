// SPDX-License-Identifier: MIT
#include "platform/FolderEntries.h"

#include <dirent.h>

#include <cstring>

// Names come without the folder, in the order the system lists them, hidden files and subfolders
// included. A folder that cannot be opened gives an empty list, like an empty one.
std::vector<std::string> FolderEntryNames(const std::string& strFolder) {
    std::vector<std::string> names;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir)
        return names;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
            names.emplace_back(pEntry->d_name);
    }
    ::closedir(pDir);
    return names;
}
