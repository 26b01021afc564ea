// SPDX-License-Identifier: MIT
#include "cli/SourceList.h"

#include "platform/FileIo.h"
#include "platform/TrailingSpace.h"

#include <set>
#include <utility>

namespace {
// "./name" for a bare name, so that every entry names its folder.
std::string EntryFor(const std::string& strFile) {
    std::string strEntry = TrimPathTrailingSpace(strFile);
    if (!strEntry.empty() && strEntry.find('/') == std::string::npos)
        strEntry = "./" + strEntry;
    return strEntry;
}
}  // namespace

std::vector<std::string> MakeSourceList(const std::vector<std::string>& files) {
    // What the entries kept so far say and name: a shell's glob of thousands
    // of files is looked up once per file, not compared with every entry.
    std::set<std::string> entriesKept;
    std::set<std::pair<dev_t, ino_t>> filesKept;
    std::vector<std::string> list;
    for (const std::string& strFile : files) {
        std::string strEntry = EntryFor(strFile);
        if (entriesKept.count(strEntry))
            continue;
        if (const std::optional<SFileId> file = FileIdOf(strEntry)) {
            if (!filesKept.insert({file->dev, file->ino}).second)
                continue;
        }
        entriesKept.insert(strEntry);
        list.push_back(std::move(strEntry));
    }
    return list;
}
