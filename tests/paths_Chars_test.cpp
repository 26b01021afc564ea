// SPDX-License-Identifier: MIT
#include "paths/Chars.h"

#include <gtest/gtest.h>

namespace {

struct SCutCase {
    EPathStyle style;
    std::string strText;
    size_t nMax;
    std::string strResult;
};

const SCutCase kCutCases[] = {
    {EPathStyle::Native, "abc", 5, "abc"},
    {EPathStyle::Native, "abc", 3, "abc"},
    {EPathStyle::Native, "abc", 2, "ab"},
    {EPathStyle::Native, "ab\xE3\x81\x82", 4, "ab"},           // "a" "b" and a 3-byte character
    {EPathStyle::Native, "ab\xE3\x81\x82", 5, "ab\xE3\x81\x82"},
    {EPathStyle::Native, "ab\xF0\x9F\x8E\xB5", 5, "ab"},       // a 4-byte character
    {EPathStyle::Native, "ab\xE3\x81", 3, "ab\xE3"},           // broken sequence: single bytes
    {EPathStyle::Native, "\xC0\xAF", 1, "\xC0"},               // overlong form: single bytes
    {EPathStyle::Windows, "a\x83\x5C", 2, "a"},
    {EPathStyle::Windows, "a\x83\x5C", 3, "a\x83\x5C"},
    {EPathStyle::Windows, "a\x83", 2, "a\x83"},
    {EPathStyle::Windows, "\xB1\xB2", 1, "\xB1"},             // half-width katakana are single bytes
};

TEST(CutToWholeChars, NeverSplitsACharacter) {
    for (const SCutCase& c : kCutCases) {
        SCOPED_TRACE(c.strText + " / " + std::to_string(c.nMax));
        EXPECT_EQ(CutToWholeChars(c.style, c.strText, c.nMax), c.strResult);
    }
}

TEST(UpperAscii, LeavesTrailBytesAlone) {
    // 0x83 0x73 is one Shift-JIS character whose trail byte is 's'.
    EXPECT_EQ(UpperAscii(EPathStyle::Windows, "a\x83s.exe"), "A\x83s.EXE");
    EXPECT_EQ(UpperAscii(EPathStyle::Native, "snip ä.exe"), "SNIP ä.EXE");
}

TEST(FindAtCharBoundary, SkipsMatchesInsideACharacter) {
    // 0x83 0x53 is one character: the "S" of its trail byte starts no match.
    EXPECT_EQ(FindAtCharBoundary(EPathStyle::Windows, "\x83SX SX", "SX"), 4u);
    EXPECT_EQ(FindAtCharBoundary(EPathStyle::Windows, "\x83S", "SX"), std::string::npos);
    EXPECT_EQ(FindAtCharBoundary(EPathStyle::Native, "ab", ""), 0u);
}

}  // namespace
