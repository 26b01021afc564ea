// SPDX-License-Identifier: MIT
#include "paths/PathUtil.h"

#include <gtest/gtest.h>

namespace {

// One path taken apart by the four operations.
struct SPartsCase {
    EPathStyle style;
    std::string strPath;
    // Runs through the last separator and keeps it, so "/take.wav" gives "/". A path without a
    // separator in its own style has no folder, and this is empty.
    std::string strFolderWithSep;
    // The same folder with its last separator cut off, even at a root: "D:\take.wav" gives "D:"
    // and "/take.wav" gives "", which can't be told from a path that has no folder.
    std::string strFolderNoSep;
    // Empty when the path holds no separator, although the title is still found then: "take.1.wav"
    // gives the name "" and the title "take.1".
    std::string strName;
    // The part behind the last separator, or the whole path where there is none, less its last
    // extension. Only a dot behind the last separator counts, so "D:\a.b\voice" gives "voice", and
    // ".wav" gives an empty title.
    std::string strTitle;
};

// Shift-JIS katakana "so" is 0x83 0x5C: its second byte looks like a backslash.
const std::string kSjisSo = "\x83\x5C";
// "sofuto" in Shift-JIS: so, fu, to.
const std::string kSjisSofuto = "\x83\x5C\x83\x74\x83\x67";

// The Shift-JIS strings above must stay defined before this table, because globals of one file are
// initialized in order and the rows join them. Windows style splits at the backslash only and
// Native at the slash only, so "D:/snd/take.wav" is one long name under Windows, with the title
// "D:/snd/take".
const SPartsCase kPartsCases[] = {
    // Windows style
    {EPathStyle::Windows, "D:\\snd\\take.wav", "D:\\snd\\", "D:\\snd", "take.wav", "take"},
    {EPathStyle::Windows, "take.1.wav", "", "", "", "take.1"},
    {EPathStyle::Windows, "D:\\snd\\", "D:\\snd\\", "D:\\snd", "", ""},
    {EPathStyle::Windows, "D:\\take.wav", "D:\\", "D:", "take.wav", "take"},
    {EPathStyle::Windows, "D:\\snd\\a.b.c", "D:\\snd\\", "D:\\snd", "a.b.c", "a.b"},
    {EPathStyle::Windows, "D:\\snd\\.wav", "D:\\snd\\", "D:\\snd", ".wav", ""},
    {EPathStyle::Windows, "D:\\a.b\\voice", "D:\\a.b\\", "D:\\a.b", "voice", "voice"},
    {EPathStyle::Windows, "D:/snd/take.wav", "", "", "", "D:/snd/take"},
    {EPathStyle::Windows, "\\\\host\\take.wav", "\\\\host\\", "\\\\host", "take.wav", "take"},
    {EPathStyle::Windows, "", "", "", "", ""},
    {EPathStyle::Windows, "D:\\" + kSjisSofuto + "\\" + kSjisSo + ".wav", "D:\\" + kSjisSofuto + "\\",
     "D:\\" + kSjisSofuto, kSjisSo + ".wav", kSjisSo},
    {EPathStyle::Windows, "D:\\snd\\" + kSjisSo, "D:\\snd\\", "D:\\snd", kSjisSo, kSjisSo},
    {EPathStyle::Windows, kSjisSo, "", "", "", kSjisSo},
    // A lead byte at the very end stands alone.
    {EPathStyle::Windows, "D:\\a\\\x83", "D:\\a\\", "D:\\a", "\x83", "\x83"},
    // Native style
    {EPathStyle::Native, "/snd/take.wav", "/snd/", "/snd", "take.wav", "take"},
    {EPathStyle::Native, "/take.wav", "/", "", "take.wav", "take"},
    {EPathStyle::Native, "take.1.WAV", "", "", "", "take.1"},
    {EPathStyle::Native, "/snd/", "/snd/", "/snd", "", ""},
    {EPathStyle::Native, "/snd/.wav", "/snd/", "/snd", ".wav", ""},
    {EPathStyle::Native, "/a.b/voice", "/a.b/", "/a.b", "voice", "voice"},
    {EPathStyle::Native, "C:\\snd\\take.wav", "", "", "", "C:\\snd\\take"},
    {EPathStyle::Native, "/音/テイク.wav", "/音/", "/音", "テイク.wav", "テイク"},
    // An unfinished UTF-8 sequence must not swallow the separator behind it.
    {EPathStyle::Native, "/a\xE3/b.wav", "/a\xE3/", "/a\xE3", "b.wav", "b"},
    {EPathStyle::Native, "/a/b\xE3\x81.wav", "/a/", "/a", "b\xE3\x81.wav", "b\xE3\x81"},
};

TEST(PathParts, EachOperationOnEachPath) {
    for (const SPartsCase& c : kPartsCases) {
        SCOPED_TRACE(c.strPath);
        CPathUtil util(c.style);
        EXPECT_EQ(util.GetFolderPart(0, c.strPath), c.strFolderWithSep);
        EXPECT_EQ(util.GetFolderPart(1, c.strPath), c.strFolderNoSep);
        // The first argument is a switch, not a count: 0 keeps the separator, and -7 drops it just
        // as 1 does.
        EXPECT_EQ(util.GetFolderPart(-7, c.strPath), c.strFolderNoSep);
        EXPECT_EQ(util.GetNamePart(c.strPath), c.strName);
        EXPECT_EQ(util.GetTitlePart(c.strPath), c.strTitle);
    }
}

TEST(PathParts, NativeIsTheDefaultStyle) {
    CPathUtil util;
    EXPECT_EQ(util.Style(), EPathStyle::Native);
    EXPECT_EQ(util.Separator(), '/');
    EXPECT_EQ(CPathUtil(EPathStyle::Windows).Separator(), '\\');
}

struct SRemoveCase {
    EPathStyle style;
    std::string strText;
    char c;
    std::string strResult;
};

// Only whole characters go. Taking the backslash out of "a", 0x83 0x5C, 0x5C, "b" leaves "a", 0x83
// 0x5C, "b", since the first 0x5C belongs to the character before it. The last result is written
// as two literals because a "b" directly behind \xE3 would be read as another hex digit.
const SRemoveCase kRemoveCases[] = {
    {EPathStyle::Windows, "", '"', ""},
    {EPathStyle::Windows, "\"\"\"", '"', ""},
    {EPathStyle::Windows, "C:\\a b\\x.exe", '"', "C:\\a b\\x.exe"},
    {EPathStyle::Windows, "\"C:\\a\"b\\x.exe\"", '"', "C:\\ab\\x.exe"},
    {EPathStyle::Windows, "a" + kSjisSo + "\\b", '\\', "a" + kSjisSo + "b"},
    {EPathStyle::Native, "\"/opt/snip wright/snipwright\" -x", '"', "/opt/snip wright/snipwright -x"},
    {EPathStyle::Native, "/a\xE3/b", '/', "a\xE3" "b"},
};

TEST(RemoveChar, RemovesEveryWholeOccurrence) {
    for (const SRemoveCase& c : kRemoveCases) {
        SCOPED_TRACE(c.strText);
        EXPECT_EQ(CPathUtil(c.style).RemoveChar(c.strText, c.c), c.strResult);
    }
}

struct SNamingCase {
    EPathStyle style;
    std::string strSource, strPrefix, strSuffix, strOutput;
};

// The source's extension is replaced, whatever its case, and one is added where there was none:
// "take.1.WAV" with the suffix "_b" becomes "take.1_b.wav", and "voice" becomes "xvoicey.wav".
const SNamingCase kNamingCases[] = {
    {EPathStyle::Windows, "D:\\snd\\take.wav", "cut_", "", "D:\\snd\\cut_take.wav"},
    {EPathStyle::Windows, "D:\\snd\\take.1.WAV", "", "_b", "D:\\snd\\take.1_b.wav"},
    {EPathStyle::Windows, "D:\\a.b\\voice", "x", "y", "D:\\a.b\\xvoicey.wav"},
    {EPathStyle::Windows, "D:\\snd\\.wav", "p", "", "D:\\snd\\p.wav"},
    {EPathStyle::Windows, "take.wav", "p", "", "ptake.wav"},
    {EPathStyle::Windows, "D:\\" + kSjisSofuto + "\\" + kSjisSo + ".wav", "", "_b",
     "D:\\" + kSjisSofuto + "\\" + kSjisSo + "_b.wav"},
    {EPathStyle::Native, "/snd/take.wav", "cut_", "", "/snd/cut_take.wav"},
    {EPathStyle::Native, "/snd/take.1.WAV", "", "_b", "/snd/take.1_b.wav"},
    {EPathStyle::Native, "/a.b/voice", "x", "y", "/a.b/xvoicey.wav"},
    {EPathStyle::Native, "/snd/.wav", "p", "", "/snd/p.wav"},
    {EPathStyle::Native, "take.wav", "p", "", "ptake.wav"},
    {EPathStyle::Native, "/take.wav", "p", "", "/ptake.wav"},
    {EPathStyle::Native, "/音/テイク.WAV", "新", "", "/音/新テイク.wav"},
};

TEST(BuildOutputPath, NamesTheOutputBesideItsSource) {
    for (const SNamingCase& c : kNamingCases) {
        SCOPED_TRACE(c.strSource);
        // The result is the folder with its separator, then prefix, title, suffix and extension.
        // With no folder it is the bare name, so "take.wav" with "p" gives "ptake.wav".
        EXPECT_EQ(CPathUtil(c.style).BuildOutputPath(c.strSource, c.strPrefix, c.strSuffix), c.strOutput);
    }
}

// Another format's cut takes its extension in the place of ".wav".
TEST(BuildOutputPath, EndsInTheExtensionOfTheFormatWritten) {
    // The fourth argument carries its own dot and is used as given; calls without it end in
    // ".wav".
    EXPECT_EQ(CPathUtil().BuildOutputPath("/snd/take.FLAC", "cut_", "", ".flac"), "/snd/cut_take.flac");
    EXPECT_EQ(CPathUtil(EPathStyle::Windows).BuildOutputPath("D:\\a.b\\voice", "", "_b", ".aiff"),
              "D:\\a.b\\voice_b.aiff");
}

// A prefix or suffix that holds a separator would not stay in one name.
TEST(HoldsSeparator, EachStylesSeparators) {
    // Windows counts the slash here too, although the path operations above don't split at it. A
    // prefix such as "a/b" is therefore reported in both styles, while "a\b" is reported under
    // Windows alone.
    const struct {
        EPathStyle style;
        std::string strText;
        bool bHolds;
    } kCases[] = {
        {EPathStyle::Native, "cut_", false},  {EPathStyle::Native, "./", true},
        {EPathStyle::Native, "a/b", true},    {EPathStyle::Native, "a\\b", false},
        {EPathStyle::Native, "", false},      {EPathStyle::Windows, "a\\b", true},
        {EPathStyle::Windows, "a/b", true},   {EPathStyle::Windows, kSjisSo, false},  // trail byte 0x5C
        {EPathStyle::Windows, kSjisSo + "\\", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strText);
        EXPECT_EQ(CPathUtil(c.style).HoldsSeparator(c.strText), c.bHolds);
    }
}

}  // namespace
