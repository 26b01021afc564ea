// SPDX-License-Identifier: MIT
#include "paths/Chars.h"

namespace {

// Walks text by whole characters in Shift-JIS or UTF-8. The searches, the upper-casing and the cut
// all start at byte 0 and advance by CharLengthAt, because a Shift-JIS trail byte may have the
// value of an ASCII character and only the walk from the start tells them apart. A length is never
// below 1, so every walk ends, even on malformed text.
bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

bool IsSjisLead(unsigned char b) { return InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC); }
bool IsSjisTrail(unsigned char b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFC); }

// The bytes 0x83 0x5C make one character of length 2, so its 0x5C is not taken for a backslash. A
// lead byte at the end of the text, or before a byte that is no trail, counts as 1.
size_t SjisLengthAt(const std::string& s, size_t n) {
    auto b = static_cast<unsigned char>(s[n]);
    if (IsSjisLead(b) && n + 1 < s.size() && IsSjisTrail(static_cast<unsigned char>(s[n + 1])))
        return 2;
    return 1;
}

// The well-formed sequences of UTF-8: the lead byte decides the length and the
// range allowed for the second byte (no overlong forms, no surrogates, nothing
// beyond U+10FFFF); every later byte is 0x80..0xBF.
struct SUtf8Lead {
    unsigned char lo, hi;     // lead byte range
    size_t nLength;
    unsigned char lo2, hi2;   // second byte range
};
const SUtf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

size_t Utf8LengthAt(const std::string& s, size_t n) {
    auto b = static_cast<unsigned char>(s[n]);
    for (const SUtf8Lead& lead : kUtf8Leads) {
        if (!InRange(b, lead.lo, lead.hi))
            continue;
        // Must come before the later bytes are read: a sequence cut short by the end of the text
        // counts byte by byte.
        if (n + lead.nLength > s.size())
            return 1;
        // For 0xE0 0x80 the row wants 0xA0 to 0xBF, so the lead counts alone and the walk goes on
        // at 0x80.
        if (!InRange(static_cast<unsigned char>(s[n + 1]), lead.lo2, lead.hi2))
            return 1;
        for (size_t k = 2; k < lead.nLength; ++k) {
            if (!InRange(static_cast<unsigned char>(s[n + k]), 0x80, 0xBF))
                return 1;
        }
        return lead.nLength;
    }
    // ASCII bytes end here, as do stray bytes that match no row.
    return 1;
}

}  // namespace

size_t CharLengthAt(EPathStyle style, const std::string& strText, size_t nPos) {
    return style == EPathStyle::Windows ? SjisLengthAt(strText, nPos) : Utf8LengthAt(strText, nPos);
}

size_t FindFirstChar(EPathStyle style, const std::string& strText, char c) {
    for (size_t n = 0; n < strText.size(); n += CharLengthAt(style, strText, n)) {
        if (strText[n] == c && CharLengthAt(style, strText, n) == 1)
            return n;
    }
    return std::string::npos;
}

size_t FindLastChar(EPathStyle style, const std::string& strText, char c) {
    size_t nFound = std::string::npos;
    // Runs forward and keeps the latest match, since character boundaries cannot be found from the
    // end.
    for (size_t n = 0; n < strText.size(); n += CharLengthAt(style, strText, n)) {
        if (strText[n] == c && CharLengthAt(style, strText, n) == 1)
            nFound = n;
    }
    return nFound;
}

size_t FindAtCharBoundary(EPathStyle style, const std::string& strText, const std::string& strKey) {
    for (size_t n = 0; n < strText.size(); n += CharLengthAt(style, strText, n)) {
        if (strText.compare(n, strKey.size(), strKey) == 0)
            return n;
    }
    // Reached with an empty key only when the text is empty too.
    return strKey.empty() ? 0 : std::string::npos;
}

std::string UpperAscii(EPathStyle style, std::string strText) {
    for (size_t n = 0; n < strText.size(); n += CharLengthAt(style, strText, n)) {
        if (strText[n] >= 'a' && strText[n] <= 'z' && CharLengthAt(style, strText, n) == 1)
            strText[n] = static_cast<char>(strText[n] - 'a' + 'A');
    }
    return strText;
}

std::string CutToWholeChars(EPathStyle style, const std::string& strText, size_t nMaxBytes) {
    size_t nEnd = 0;
    while (nEnd < strText.size()) {
        size_t nNext = nEnd + CharLengthAt(style, strText, nEnd);
        // With two 2-byte characters and a limit of 3, the cut falls at 2.
        if (nNext > nMaxBytes)
            break;
        nEnd = nNext;
    }
    return strText.substr(0, nEnd);
}
