// SPDX-License-Identifier: MIT
// A typed path loses its trailing white space only when that is what names a file.

#include "platform/TrailingSpace.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

namespace {

struct STrimCase {
    const char* pszName;
    std::vector<std::string> files;  // made in the folder first
    std::string strGiven;            // relative to the folder
    std::string strExpected;
};

const STrimCase kCases[] = {
    {"a name ending in a space is its own", {"trail.wav "}, "trail.wav ", "trail.wav "},
    {"both exist: the exact one", {"both.wav", "both.wav "}, "both.wav ", "both.wav "},
    {"a stray space before a file", {"take.wav"}, "take.wav \t", "take.wav"},
    {"neither exists: as given", {}, "none.wav ", "none.wav "},
    {"no trailing space", {"plain.wav"}, "plain.wav", "plain.wav"},
};

TEST(TrimPathTrailingSpace, TrimsOnlyWhereTheTrimmedPathNamesAFile) {
    for (const STrimCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        for (const std::string& strFile : c.files)
            WriteBytes(dir / strFile, Bytes{1});
        EXPECT_EQ(TrimPathTrailingSpace(dir / c.strGiven), dir / c.strExpected);
    }
}

TEST(TrimPathTrailingSpace, WhiteSpaceAloneIsNoPath) {
    EXPECT_EQ(TrimPathTrailingSpace(" \t "), "");
    EXPECT_EQ(TrimPathTrailingSpace(""), "");
}

}  // namespace
