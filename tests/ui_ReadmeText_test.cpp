// SPDX-License-Identifier: MIT
// The readme as the viewer reads it: text-mode line ends, Ctrl-Z, bytes that
// are not UTF-8, and files that cannot be read at all.

#include "platform/FileCalls.h"
#include "res/Strings.h"
#include "support/WavFixture.h"
#include "ui/help/ReadmeText.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Both texts are std::string, not char pointers, so that a row can hold a NUL byte and compare
// past it.
struct SBytesCase {
    const char* pszName;
    std::string strBytes;
    std::string strShown;
};

// A hex escape takes in every hex digit after it, so a literal such as "\x1A" "def" is split to
// keep the letters out of the byte. The NUL row passes its length of 4, since a std::string built
// from a plain literal stops at the NUL. In the Shift-JIS row 0x83 becomes U+FFFD each time, while
// 0x65, 0x58 and 0x67 are ASCII and stay as e, X and g.
const SBytesCase kBytesCases[] = {
    {"empty", "", ""},
    {"one line", "abc\n", "abc\n"},
    {"last line without its end", "abc\ndef", "abc\ndef\n"},
    {"CR LF", "abc\r\ndef\r\n", "abc\ndef\n"},
    {"only the CR just before LF goes", "a\r\r\nb\n", "a\r\nb\n"},
    {"a lone CR is no line end", "a\rb\n", "a\rb\n"},
    {"CR at the very end stays", "a\r", "a\r\n"},
    {"empty lines stay", "\n\r\n\n", "\n\n\n"},
    {"Ctrl-Z ends the text", "abc\n\x1A" "def\n", "abc\n"},
    {"Ctrl-Z inside a line", "ab\x1A" "cd\n", "ab\n"},
    {"Ctrl-Z first", std::string("\x1A") + "abc", ""},
    {"Japanese stays whole", "終了しました。\r\nﾌﾘｰｳｴｱ", "終了しました。\nﾌﾘｰｳｴｱ\n"},
    {"a stray byte", "a\xFF" "b\n", "a\xEF\xBF\xBD" "b\n"},
    {"a Shift-JIS line", "\x83\x65\x83\x58\x83\x67\n",
     "\xEF\xBF\xBD" "e" "\xEF\xBF\xBD" "X" "\xEF\xBF\xBD" "g\n"},
    {"a cut-off sequence before LF", "\xE7\xB5\n", "\xEF\xBF\xBD\xEF\xBF\xBD\n"},
    {"a NUL is kept", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
};

TEST(ReadmeText, BytesBecomeLines) {
    for (const SBytesCase& c : kBytesCases)
        EXPECT_EQ(ReadmeTextFromBytes(c.strBytes), c.strShown) << c.pszName;
}

// The conversion itself has no length limit and breaks no line: the cut at kMaxReadmeBytes shows
// up in LoadReadmeText, the breaking in BreakLongLines.
TEST(ReadmeText, ALineOfAnyLengthStaysWhole) {
    const std::string strLong(1 << 20, 'x');
    EXPECT_EQ(ReadmeTextFromBytes(strLong + "\r\nend"), strLong + "\nend\n");
}

// Copies by iterator, so NUL bytes go along with the rest.
Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ReadmeText, FilesThatCannotBeReadGiveNothing) {
    CTempDir dir;
    ASSERT_EQ(::mkdir((dir / "folder.txt").c_str(), 0755), 0);
    // A plain blocking open of a pipe for reading waits until someone opens it for writing, and
    // nobody does here.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);  // must not hang
    for (const char* pszName : {"missing.txt", "folder.txt", "pipe.txt"})
        EXPECT_FALSE(LoadReadmeText({dir / pszName}).has_value()) << pszName;

    // This file exists and is readable, so the failure expected below can only come from the
    // replaced read.
    WriteBytes(dir / "readmesnw.txt", Bytes(1000, 'x'));
    // A copy of the calls in use with only read exchanged; the others keep working as before.
    SFileCalls failingRead = FileCalls();
    failingRead.read = [](int, void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    // Declared after dir, so it is destroyed before the temporary folder is.
    CScopedFileCalls scoped(failingRead);
    EXPECT_FALSE(LoadReadmeText({dir / "readmesnw.txt"}).has_value()) << "an I/O error";
}

// A readme of any size opens at once: the viewer takes its first MiB and
// says that the rest is not shown.
TEST(ReadmeText, AHugeFileIsShownAsFarAsItsFirstMegabyte) {
    const std::string kNote = LoadResString(IDS_README_CUT_SHORT) + "\n";
    const std::string kMiB(kMaxReadmeBytes, 'a');
    struct SCase {
        const char* pszWhat;
        std::string strBytes;
        uint64_t nSparseSize;  // the file made this long with holes (zero bytes), when not 0
        std::string strShown;
    };
    // 音 takes three bytes in UTF-8. After kMiB.substr(2), two of them fall within the limit and
    // one beyond, and the whole character is dropped rather than shown as U+FFFD. The Ctrl-Z row
    // is over the limit too but gets no note, because its text ends before the cut.
    const SCase kCases[] = {
        {"just 1 MiB", kMiB, 0, kMiB + "\n"},
        {"a byte more", kMiB + "b", 0, kMiB + "\n" + kNote},
        {"a character across the limit", kMiB.substr(2) + "音", 0, kMiB.substr(2) + "\n" + kNote},
        {"a Ctrl-Z before the limit", "abc\n\x1A" + kMiB, 0, "abc\n"},
        {"3 GB of holes", "", 3ull << 30, std::string(kMaxReadmeBytes, '\0') + "\n" + kNote},
    };
    CTempDir dir;
    const std::string strPath = dir / "readmesnw.txt";
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        WriteBytes(strPath, AsBytes(c.strBytes));
        if (c.nSparseSize) {
            // Lengthening a file this way makes the added range read as zeros without writing 3
            // GB.
            ASSERT_EQ(::truncate(strPath.c_str(), static_cast<off_t>(c.nSparseSize)), 0);
        }
        const std::optional<std::string> shown = LoadReadmeText({strPath});
        ASSERT_TRUE(shown.has_value());
        // Compared inside EXPECT_TRUE so that a failure prints two sizes instead of a megabyte of
        // text.
        EXPECT_TRUE(*shown == c.strShown) << shown->size() << " bytes shown, " << c.strShown.size() << " wanted";
    }
}

TEST(ReadmeText, LongLinesAreShownInPieces) {
    struct SCase {
        const char* pszWhat;
        std::string strText;
        std::string strShown;
    };
    // With a limit of 3, "abcdefg" splits into 3, 3 and 1 characters, and a line of exactly 3 gets
    // no empty piece after it. Unlike ReadmeTextFromBytes, the breaking adds no line end at the
    // end of the text.
    const SCase kCases[] = {
        {"short lines stay", "ab\nc\n\n", "ab\nc\n\n"},
        {"a line just as long stays", "abc\nxy\n", "abc\nxy\n"},
        {"a longer line goes on below", "abcdefg\n", "abc\ndef\ng\n"},
        {"characters, not bytes", "音音音音\n", "音音音\n音\n"},
        {"a text without its last line end", "abcd", "abc\nd"},
    };
    for (const SCase& c : kCases)
        EXPECT_EQ(BreakLongLines(c.strText, 3), c.strShown) << c.pszWhat;
    // Without a second argument the limit is kMaxShownLineChars, so one character more starts a
    // second line.
    EXPECT_EQ(BreakLongLines(std::string(kMaxShownLineChars + 1, 'x')),
              std::string(kMaxShownLineChars, 'x') + "\nx");
}

TEST(ReadmeText, TheFirstReadablePlaceWins) {
    CTempDir root;
    const std::string strBin = root / "bin/";
    const std::string strShare = root / "share/snipwright/";
    // mkdir makes one level at a time, hence share before the folder inside it.
    ASSERT_EQ(::mkdir(strBin.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root / "share").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(strShare.c_str(), 0755), 0);
    const std::vector<std::string> candidates = ReadmeCandidates(strBin, "readmesnw.txt");
    ASSERT_EQ(candidates.size(), 2u);

    EXPECT_FALSE(LoadReadmeText(candidates).has_value());
    // The later candidate is filled first, which shows that a missing first file is passed over.
    // The file in bin then wins although this one is still there.
    WriteBytes(strShare + "readmesnw.txt", AsBytes("installed\r\n"));
    EXPECT_EQ(LoadReadmeText(candidates), "installed\n");
    WriteBytes(strBin + "readmesnw.txt", AsBytes("beside the program"));
    EXPECT_EQ(LoadReadmeText(candidates), "beside the program\n");
}

}  // namespace
