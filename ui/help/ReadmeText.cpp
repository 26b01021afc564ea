// SPDX-License-Identifier: MIT
#include "ui/help/ReadmeText.h"

#include "paths/Chars.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "res/Strings.h"
#include "res/Translation.h"

#include <algorithm>

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z
const char kReplacementChar[] = "\xEF\xBF\xBD";  // U+FFFD

// One line's bytes as well-formed UTF-8.
void AppendAsUtf8(std::string& strOut, const std::string& strBytes, size_t nBegin, size_t nEnd) {
    // The copy ends where the line ends, so a character cut off there cannot take in bytes of the
    // next line.
    const std::string strLine = strBytes.substr(nBegin, nEnd - nBegin);
    for (size_t n = 0; n < strLine.size();) {
        const size_t nLength = CharLengthAt(EPathStyle::Native, strLine, n);
        // A byte from 0x80 up is never a whole UTF-8 character, so a length of 1 here marks a
        // malformed byte. The loop then goes on with the very next byte.
        if (nLength == 1 && static_cast<unsigned char>(strLine[n]) >= 0x80)
            strOut += kReplacementChar;
        else
            strOut.append(strLine, n, nLength);
        n += nLength;
    }
}

// The first kMaxReadmeBytes of the file, cut back to whole characters, and
// whether anything follows them.
struct SReadmeHead {
    std::string strBytes;
    bool bCut = false;
};

std::optional<SReadmeHead> ReadHead(const std::string& strPath) {
    // Read past the limit: the character that straddles it, and whether more follows.
    constexpr size_t kLookAhead = 4;
    CFileReader reader;
    if (!reader.Open(strPath))
        return std::nullopt;
    // The smaller of file size and limit bounds the buffer, so a huge file costs about a megabyte
    // of memory.
    std::string strBytes(std::min<uint64_t>(reader.Size(), kMaxReadmeBytes) + kLookAhead, '\0');
    const int64_t nRead = reader.Read(strBytes.data(), strBytes.size());
    if (nRead < 0)
        return std::nullopt;
    strBytes.resize(static_cast<size_t>(nRead));
    // Judges by the bytes really read, not by the reported size. A file of exactly kMaxReadmeBytes
    // is whole; one byte more makes it cut.
    if (strBytes.size() <= kMaxReadmeBytes)
        return SReadmeHead{strBytes, false};
    return SReadmeHead{CutToWholeChars(EPathStyle::Native, strBytes, kMaxReadmeBytes), true};
}

}  // namespace

std::vector<std::string> ReadmeCandidates(const std::string& strProgramFolder, const std::string& strFileName) {
    std::vector<std::string> candidates;
    // The folder is the outer loop, so any language's file in the program folder comes before the
    // installed data folder.
    for (const std::string& strFolder : {strProgramFolder, strProgramFolder + kInstalledDataFolder}) {
        for (const std::string& strName : TranslatedFileNames(strFileName, ShownLanguage()))
            candidates.push_back(strFolder + strName);
    }
    return candidates;
}

std::string ReadmeTextFromBytes(const std::string& strBytes) {
    // When no Ctrl-Z is found, find() returns npos, the largest size_t, and the minimum is the
    // whole size.
    const size_t nEnd = std::min(strBytes.find(kEndOfText), strBytes.size());
    std::string strText;
    strText.reserve(nEnd + nEnd / 16);
    size_t nLine = 0;
    while (nLine < nEnd) {
        size_t nFeed = strBytes.find('\n', nLine);
        // A feed beyond the end mark does not count: in "ab", Ctrl-Z, "cd\n" nEnd is 2 and the
        // feed at 5 is pulled back to 2.
        if (nFeed == std::string::npos || nFeed > nEnd)
            nFeed = nEnd;
        size_t nLineEnd = nFeed;
        // Only a carriage return before a real line feed is dropped: "a\r\nb\r" becomes
        // "a\nb\r\n".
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
        std::optional<SReadmeHead> head = ReadHead(strPath);
        // An unreadable candidate only passes the turn to the next one; an empty but readable file
        // ends the search with an empty text.
        if (!head)
            continue;
        std::string strText = ReadmeTextFromBytes(head->strBytes);
        // Past a Ctrl-Z nothing is the readme's text: nothing is left out.
        if (head->bCut && head->strBytes.find(kEndOfText) == std::string::npos)
            strText += LoadResString(IDS_README_CUT_SHORT) + "\n";
        return strText;
    }
    return std::nullopt;
}

std::string BreakLongLines(const std::string& strText, size_t nMaxChars) {
    std::string strOut;
    // nMaxChars must not be 0, as it divides here.
    strOut.reserve(strText.size() + strText.size() / nMaxChars);
    size_t nChars = 0;  // in the line so far
    for (size_t n = 0; n < strText.size();) {
        const size_t nLength = CharLengthAt(EPathStyle::Native, strText, n);
        const bool bLineEnd = strText[n] == '\n';
        // The break waits until another character needs room, so a line of exactly nMaxChars gets
        // no empty line after it. With a limit of 3, "abcdef\n" becomes "abc\ndef\n".
        if (!bLineEnd && nChars == nMaxChars) {
            strOut += '\n';
            nChars = 0;
        }
        strOut.append(strText, n, nLength);
        nChars = bLineEnd ? 0 : nChars + 1;
        n += nLength;
    }
    return strOut;
}

std::string ReadmeMissingText(const std::string& strFileName) {
    return LoadResString(IDS_README_MISSING, {strFileName});
}
