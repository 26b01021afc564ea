// SPDX-License-Identifier: MIT
#include "paths/PathUtil.h"

#include "paths/Chars.h"

namespace {
// Splits paths at the last separator of the object's style and joins the parts into an output
// name. Searches go through the character walk, so a Shift-JIS trail byte equal to a backslash
// does not split a name.
char SeparatorOf(EPathStyle style) { return style == EPathStyle::Windows ? '\\' : '/'; }
}  // namespace

CPathUtil::CPathUtil(EPathStyle style) : m_style(style) {}

CPathUtil::~CPathUtil() = default;

char CPathUtil::Separator() const { return SeparatorOf(m_style); }

std::string CPathUtil::GetFolderPart(int bNoTrailingSeparator, std::string strPath) const {
    size_t nSep = FindLastChar(m_style, strPath, Separator());
    if (nSep == std::string::npos)
        return std::string();
    // For "/a" the separator is at 0, so the folder is "/" with it and empty without it.
    return strPath.substr(0, bNoTrailingSeparator ? nSep : nSep + 1);
}

std::string CPathUtil::GetNamePart(std::string strPath) const {
    size_t nSep = FindLastChar(m_style, strPath, Separator());
    if (nSep == std::string::npos)
        return std::string();
    return strPath.substr(nSep + 1);
}

std::string CPathUtil::GetTitlePart(std::string strPath) const {
    size_t nSep = FindLastChar(m_style, strPath, Separator());
    // GetNamePart would give an empty name for a path without a separator. The folder is cut off
    // first so that a dot in it is not taken for the extension's.
    std::string strName = nSep == std::string::npos ? strPath : strPath.substr(nSep + 1);
    size_t nDot = FindLastChar(m_style, strName, '.');
    return nDot == std::string::npos ? strName : strName.substr(0, nDot);
}

std::string CPathUtil::RemoveChar(std::string strText, char c) const {
    std::string strResult;
    for (size_t n = 0, nLength; n < strText.size(); n += nLength) {
        nLength = CharLengthAt(m_style, strText, n);
        if (nLength != 1 || strText[n] != c)
            strResult.append(strText, n, nLength);
    }
    return strResult;
}

std::string CPathUtil::BuildOutputPath(std::string strSource, std::string strPrefix, std::string strSuffix,
                                       const std::string& strExtension) const {
    // "/a/b.c.flac" with prefix "x_", suffix "_1" and ".wav" gives "/a/x_b.c_1.wav": only the last
    // extension is replaced.
    return GetFolderPart(0, strSource) + strPrefix + GetTitlePart(strSource) + strSuffix + strExtension;
}

bool CPathUtil::HoldsSeparator(const std::string& strText) const {
    // Windows takes the slash as a separator too.
    return FindFirstChar(m_style, strText, '/') != std::string::npos ||
           FindFirstChar(m_style, strText, Separator()) != std::string::npos;
}
