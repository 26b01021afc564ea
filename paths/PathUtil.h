// SPDX-License-Identifier: MIT
#pragma once
// Taking paths apart and naming the output of a cut. Pure text work: nothing
// here touches the file system.

#include <string>

// How paths are written: the native style of this system ('/' and UTF-8), or
// the Windows style ('\\' and Shift-JIS) that settings and names may come from.
enum class EPathStyle { Native, Windows };

class CPathUtil {
public:
    explicit CPathUtil(EPathStyle style = EPathStyle::Native);
    virtual ~CPathUtil();

    // The text before the last separator, with that separator when
    // bNoTrailingSeparator is 0; empty when the path holds no separator.
    std::string GetFolderPart(int bNoTrailingSeparator, std::string strPath) const;
    // The text after the last separator; empty when there is none.
    std::string GetNamePart(std::string strPath) const;
    // The name (or the whole path without a separator) cut before its last dot.
    std::string GetTitlePart(std::string strPath) const;
    // The text without any occurrence of the single-byte character c.
    std::string RemoveChar(std::string strText, char c) const;
    // folder + prefix + title + suffix + strExtension: the usual one of the
    // format the cut writes (see paths/SoundFormats.h), ".wav" for a WAV file
    std::string BuildOutputPath(std::string strSource, std::string strPrefix, std::string strSuffix,
                                const std::string& strExtension = ".wav") const;
    // True when the text holds a character that separates folders ('/'; in
    // the Windows style '\\' or '/'), so that it cannot be part of one name.
    bool HoldsSeparator(const std::string& strText) const;

    EPathStyle Style() const { return m_style; }
    // '/' in the native style, '\\' in the Windows style.
    char Separator() const;

private:
    EPathStyle m_style;
};
