// SPDX-License-Identifier: MIT
#include "settings/ProgramFolder.h"

#include "paths/Chars.h"
#include "paths/Text.h"
#include "platform/ProgramPath.h"

namespace {
std::string ProgramFileName(EPathStyle style, const std::string& strAppName) {
    return style == EPathStyle::Windows ? strAppName + ".exe" : strAppName;
}
}  // namespace

std::string ProgramFolderFromCommandLine(EPathStyle style, const std::string& strCommandLine,
                                         const std::string& strAppName, const std::string& strCurrentFolder) {
    CPathUtil util(style);
    // Quotes go before the search, because nFound is used as an offset into this stripped text.
    std::string strText = util.RemoveChar(strCommandLine, '"');
    std::string strKey = UpperAscii(style, ProgramFileName(style, strAppName));
    // Upper-casing keeps every byte position, so a match in the copy is a
    // position in the text itself.
    size_t nFound = FindAtCharBoundary(style, UpperAscii(style, strText), strKey);
    // A name found at offset 0 gives an empty folder, not strCurrentFolder.
    std::string strFolder = nFound == std::string::npos ? strCurrentFolder + util.Separator()
                                                        : strText.substr(0, nFound);
    return TrimTrailingSpace(strFolder);
}

std::string FindProgramFolder() {
    std::string strExe = ExecutablePath();
    // An empty path means the system could not name the executable; only then are the command line
    // and the current folder read.
    if (!strExe.empty())
        return CPathUtil(EPathStyle::Native).GetFolderPart(0, strExe);
    return ProgramFolderFromCommandLine(EPathStyle::Native, ProcessCommandLine(), ProcessName(),
                                        CurrentFolder());
}
