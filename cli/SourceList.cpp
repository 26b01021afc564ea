// SPDX-License-Identifier: MIT
#include "cli/SourceList.h"

#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/SourcePath.h"
#include "res/Translation.h"

#include <cstring>
#include <set>
#include <utility>

namespace {
// "./name" for a bare name, so that every entry names its folder.
std::string EntryFor(const std::string& strFile) {
    std::string strEntry = CSourcePath(strFile).Path();
    if (!strEntry.empty() && strEntry.find('/') == std::string::npos)
        strEntry = "./" + strEntry;
    return strEntry;
}

// Reads a list ("-" for standard input, which may be a pipe or a device
// without end) as it comes, name by name, each ended by cSeparator (the
// last one may end with the list instead). A name that cannot be a path
// stops the reading at once: nothing of the list is kept in memory but the
// names before it.
class CListReader {
public:
    CListReader(const std::string& strShown, char cSeparator) : m_strShown(strShown), m_cSeparator(cSeparator) {}

    // The names, or the reason why there are none.
    std::optional<std::string> Read(const std::string& strName, std::vector<std::string>& names) {
        CFileReader in;
        if (strName == "-")
            in.OpenStandardInput();
        else if (!in.OpenStream(strName))
            return CannotRead(in.Error());
        return ReadFrom(in, names);
    }

private:
    std::optional<std::string> ReadFrom(CFileReader& in, std::vector<std::string>& names) {
        char buf[64 * 1024];
        for (;;) {
            const int64_t n = in.ReadSome(buf, sizeof buf);
            if (n < 0)
                return CannotRead(in.Error());
            if (n == 0)
                break;
            for (const char* p = buf; p < buf + n; ++p) {
                if (*p == m_cSeparator) {
                    if (std::optional<std::string> strError = EndName(names))
                        return strError;
                    continue;
                }
                // A NUL ends every path: the rest of such a name would be lost.
                if (*p == '\0')
                    return Refuse(TranslateText("name %2 in the list %1 holds a NUL byte"));
                m_strName += *p;
                if (m_strName.size() > kMaxPathBytes)
                    return Refuse(TranslateText("name %2 in the list %1 is longer than %3 bytes"));
            }
        }
        if (!m_strName.empty())
            return EndName(names);
        return std::nullopt;
    }

    std::optional<std::string> EndName(std::vector<std::string>& names) {
        if (CSourcePath(m_strName).IsBlank())
            return Refuse(TranslateText("name %2 in the list %1 is empty or blank"));
        names.push_back(std::move(m_strName));
        m_strName.clear();
        ++m_nNamesBefore;
        return std::nullopt;
    }

    // strPattern: %1 the list, %2 the name's number, %3 the longest path.
    std::string Refuse(const std::string& strPattern) const {
        return FillPattern(strPattern,
                           {m_strShown, std::to_string(m_nNamesBefore + 1), std::to_string(kMaxPathBytes)});
    }

    std::string CannotRead(int nError) const {
        return FillPattern(TranslateText("cannot read the list %1 (%2)"), {m_strShown, std::strerror(nError)});
    }

    const std::string& m_strShown;
    const char m_cSeparator;
    std::string m_strName;  // the name being read
    size_t m_nNamesBefore = 0;
};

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
    std::vector<std::string> names;
    CListReader reader(strShown, options.bNullSeparated ? '\0' : '\n');
    if (std::optional<std::string> strError = reader.Read(strList, names))
        return strError;
    if (names.empty())
        return FillPattern(TranslateText("the list %1 names no file"), {strShown});
    options.files.insert(options.files.end(), std::make_move_iterator(names.begin()),
                         std::make_move_iterator(names.end()));
    return std::nullopt;
}
