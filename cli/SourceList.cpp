#include "cli/SourceList.h"

#include "paths/Text.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <optional>

namespace {
// An entry and the file it names, if it names one.
struct SListed {
    std::string strEntry;
    std::optional<SFileId> file;
};

bool IsRepeat(const std::vector<SListed>& listed, const SListed& entry) {
    return std::any_of(listed.begin(), listed.end(), [&](const SListed& l) {
        return l.strEntry == entry.strEntry || (entry.file && l.file == entry.file);
    });
}
}  // namespace

std::vector<std::string> MakeSourceList(const std::vector<std::string>& files) {
    std::vector<SListed> listed;
    for (const std::string& strFile : files) {
        SListed entry{TrimTrailingSpace(strFile), std::nullopt};
        if (!entry.strEntry.empty() && entry.strEntry.find('/') == std::string::npos)
            entry.strEntry = "./" + entry.strEntry;
        entry.file = FileIdOf(entry.strEntry);
        if (!IsRepeat(listed, entry))
            listed.push_back(std::move(entry));
    }
    std::vector<std::string> list;
    for (SListed& l : listed)
        list.push_back(std::move(l.strEntry));
    return list;
}
