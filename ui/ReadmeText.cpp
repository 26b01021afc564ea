// SPDX-License-Identifier: MIT
#include "ui/ReadmeText.h"

#include "paths/Chars.h"
#include "platform/FileIo.h"
#include "platform/Folders.h"
#include "res/Strings.h"

#include <algorithm>

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z
const char kReplacementChar[] = "\xEF\xBF\xBD";  // U+FFFD

// One line's bytes as well-formed UTF-8.
void AppendAsUtf8(std::string& strOut, const std::string& strBytes, size_t nBegin, size_t nEnd) {
    // The line is cut out first so that a broken character at its end cannot take in bytes of the
    // next line.
    const std::string strLine = strBytes.substr(nBegin, nEnd - nBegin);
    for (size_t n = 0; n < strLine.size();) {
        const size_t nLength = CharLengthAt(EPathStyle::Native, strLine, n);
        // A lone byte of 0x80 or above is never a whole UTF-8 character, so it is replaced; a lone
        // byte below that is plain ASCII and is copied.
        if (nLength == 1 && static_cast<unsigned char>(strLine[n]) >= 0x80)
            strOut += kReplacementChar;
        else
            strOut.append(strLine, n, nLength);
        n += nLength;
    }
}

// An empty file gives an empty string, not nullopt. A read error part way drops the bytes read so
// far.
std::optional<std::string> ReadWholeFile(const std::string& strPath) {
    CFileReader reader;
    if (!reader.Open(strPath))
        return std::nullopt;
    std::string strBytes;
    char abBlock[64 * 1024];
    for (;;) {
        const int64_t nRead = reader.Read(abBlock, sizeof abBlock);
        if (nRead < 0)
            return std::nullopt;
        if (nRead == 0)
            return strBytes;
        strBytes.append(abBlock, static_cast<size_t>(nRead));
    }
}

}  // namespace

std::vector<std::string> ReadmeCandidates(const std::string& strProgramFolder, const std::string& strFileName) {
    return {strProgramFolder + strFileName, strProgramFolder + kInstalledDataFolder + strFileName};
}

std::string ReadmeTextFromBytes(const std::string& strBytes) {
    // Without a Ctrl-Z, find returns npos, the largest size_t, and min picks the size.
    const size_t nEnd = std::min(strBytes.find(kEndOfText), strBytes.size());
    std::string strText;
    strText.reserve(nEnd + nEnd / 16);
    size_t nLine = 0;
    // For "a\r\nb" the feed is at 2 and the line ends at 1, giving "a\n"; then "b" runs to the end
    // at 4 and gives "b\n". Empty input adds no line at all.
    while (nLine < nEnd) {
        size_t nFeed = strBytes.find('\n', nLine);
        if (nFeed == std::string::npos || nFeed > nEnd)
            nFeed = nEnd;
        size_t nLineEnd = nFeed;
        // Only a carriage return before a real line feed goes; one at the very end of the text
        // stays. The test against nLine keeps an empty line from looking at the byte before it.
        if (nFeed < nEnd && nLineEnd > nLine && strBytes[nLineEnd - 1] == '\r')
            --nLineEnd;
        AppendAsUtf8(strText, strBytes, nLine, nLineEnd);
        strText += '\n';
        nLine = nFeed + 1;
    }
    return strText;
}

std::optional<std::string> LoadReadmeText(const std::vector<std::string>& candidates) {
    for (const std::string& strPath : candidates) {
        // A file that reads as empty has a value too, so it ends the search.
        if (std::optional<std::string> bytes = ReadWholeFile(strPath))
            return ReadmeTextFromBytes(*bytes);
    }
    return std::nullopt;
}

std::string ReadmeMissingText(const std::string& strFileName) {
    return LoadResString(IDS_README_MISSING, strFileName);
}
