// SPDX-License-Identifier: MIT
#include "cli/SourceList.h"

#include "platform/FileIo.h"
#include "platform/TrailingSpace.h"
#include "res/Translation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>

namespace {
// "./name" for a bare name, so that every entry names its folder.
std::string EntryFor(const std::string& strFile) {
    std::string strEntry = TrimPathTrailingSpace(strFile);
    if (!strEntry.empty() && strEntry.find('/') == std::string::npos)
        strEntry = "./" + strEntry;
    return strEntry;
}

// The names a list holds, each ended by cSeparator (the last one may end with
// the list instead), in order.
std::vector<std::string> SplitFileList(const std::string& strList, char cSeparator) {
    std::vector<std::string> names;
    for (size_t begin = 0; begin < strList.size();) {
        size_t end = strList.find(cSeparator, begin);
        if (end == std::string::npos)
            end = strList.size();
        names.push_back(strList.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

// The whole of a list file ("-" for standard input), which may be a pipe.
// False with the system's error code when it cannot be read.
bool ReadFileList(const std::string& strName, std::string& strList, int& nError) {
    const bool bStandardInput = strName == "-";
    const int fd = bStandardInput ? STDIN_FILENO : ::open(strName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        nError = errno;
        return false;
    }
    char buf[64 * 1024];
    nError = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            nError = errno;
        if (n <= 0)
            break;
        strList.append(buf, static_cast<size_t>(n));
    }
    if (!bStandardInput)
        ::close(fd);
    return nError == 0;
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

std::optional<std::string> AddListedFiles(SCliOptions& options) {
    const std::string strList = *options.filesFrom;
    const std::string strShown = strList == "-" ? TranslateText("standard input") : "'" + strList + "'";
    std::string strText;
    int nError = 0;
    if (!ReadFileList(strList, strText, nError))
        return FillPattern(TranslateText("cannot read the list %1 (%2)"), {strShown, std::strerror(nError)});
    const std::vector<std::string> names = SplitFileList(strText, options.bNullSeparated ? '\0' : '\n');
    if (names.empty())
        return FillPattern(TranslateText("the list %1 names no file"), {strShown});
    for (size_t i = 0; i < names.size(); ++i) {
        if (TrimPathTrailingSpace(names[i]).empty())
            return FillPattern(TranslateText("an empty FILE name in the list %1, name %2"),
                               {strShown, std::to_string(i + 1)});
    }
    options.files.insert(options.files.end(), names.begin(), names.end());
    return std::nullopt;
}
