// SPDX-License-Identifier: MIT
#include "batch/CutFiles.h"

#include "paths/PathUtil.h"
#include "platform/Folders.h"

#include <optional>

namespace {
// As the system follows them before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;
}  // namespace

// Folder ids stand in for folder paths, so two spellings of one folder give the same key; a path
// whose folder has no id adds no name.
CCutFiles::CCutFiles(const std::string& strSource, const std::string& strDest) {
    const CPathUtil paths;
    auto addName = [this, &paths](const std::string& strPath) {
        if (std::optional<SFileId> folder = FileIdOf(NativeFolderOf(strPath)))
            m_keys.insert({folder->dev, folder->ino, paths.GetNamePart(strPath)});
    };
    for (const std::string* pPath : {&strSource, &strDest}) {
        // The empty name keeps this key apart from a folder's entries. Two hard links to one file
        // meet here though their names differ.
        if (std::optional<SFileId> file = FileIdOf(*pPath))
            m_keys.insert({file->dev, file->ino, std::string()});
        addName(*pPath);
        std::optional<std::string> strLinked = LinkTargetOf(*pPath);
        // The bound ends a loop of links, whose repeated names fall together in the set.
        for (int nHop = 0; strLinked && nHop < kMaxLinkHops; ++nHop) {
            addName(*strLinked);
            strLinked = LinkTargetOf(*strLinked);
        }
    }
}

bool CCutFiles::Shares(const CCutFiles& other) const {
    for (const FileKey& key : m_keys) {
        if (other.m_keys.count(key))
            return true;
    }
    return false;
}
