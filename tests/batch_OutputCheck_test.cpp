// SPDX-License-Identifier: MIT
// The existence test of an output path: exists, absent, a bad name, or the
// source itself.

#include "batch/OutputCheck.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each call of TestOutputPath gets an output path and the source's path and must sort the first
// into one of four states. The test first fills a temporary folder with every kind of entry, then
// runs a table of paths against it. A second test repeats the check with bare names, which resolve
// against the current folder.
TEST(OutputCheck, TellsExistingAbsentBadAndSourcePaths) {
    CTempDir dir;
    const std::string strSource = dir / "take.wav";
    WriteBytes(strSource, Bytes{1, 2, 3});
    WriteBytes(dir / "write-only.wav", Bytes{0});
    // Mode 0200 denies reading to an ordinary user, so Exists must not depend on opening the file
    // for reading.
    ASSERT_EQ(::chmod((dir / "write-only.wav").c_str(), 0200), 0);
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere.wav", (dir / "dangling.wav").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir / "to-folder.wav").c_str()), 0);
    ASSERT_EQ(::symlink("take.wav", (dir / "to-source.wav").c_str()), 0);
    // A hard link shares no path text with the source, so IsSource has to come from the file's
    // identity, not its name.
    ASSERT_EQ(::link(strSource.c_str(), (dir / "hard.wav").c_str()), 0);

    struct SCase {
        const char* pszName;
        std::string strPath;
        EOutputState expected;
    };
    const SCase kCases[] = {
        {"an existing file", dir / "write-only.wav", EOutputState::Exists},
        {"a dangling link", dir / "dangling.wav", EOutputState::Exists},
        {"a link to a folder", dir / "to-folder.wav", EOutputState::Exists},
        {"a folder", dir / "sub", EOutputState::Exists},
        {"a pipe", dir / "pipe.wav", EOutputState::Exists},
        {"a missing file in an existing folder", dir / "sub/new.wav", EOutputState::Absent},
        {"the root folder", "/snipwright-no-such-file.wav", EOutputState::Absent},
        {"a missing folder", dir / "none/new.wav", EOutputState::BadPath},
        {"a file taken for a folder", dir / "take.wav/new.wav", EOutputState::BadPath},
        {"a name too long for the file system", dir / (std::string(300, 'n') + ".wav"), EOutputState::BadPath},
        {"the source", strSource, EOutputState::IsSource},
        {"the source in another spelling", dir / "sub/../take.wav", EOutputState::IsSource},
        {"a link to the source", dir / "to-source.wav", EOutputState::IsSource},
        {"another name of the source", dir / "hard.wav", EOutputState::IsSource},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(TestOutputPath(c.strPath, strSource), c.expected);
    }
    // The same eight entries must remain: asking about a path may not leave a trial file behind,
    // nor remove anything.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"dangling.wav", "hard.wav", "pipe.wav", "sub", "take.wav",
                                                    "to-folder.wav", "to-source.wav", "write-only.wav"}));
}

TEST(OutputCheck, BareNameLivesInTheCurrentFolder) {
    CTempDir dir;
    // The current folder belongs to the whole process, so the old one is kept and restored. The
    // checks in between are EXPECTs, which go on after a failure, so that the last chdir is still
    // reached.
    char szOld[4096];
    ASSERT_NE(::getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(TestOutputPath("new.wav", "take.wav"), EOutputState::Absent);
    WriteBytes("new.wav", Bytes{0});
    EXPECT_EQ(TestOutputPath("new.wav", "take.wav"), EOutputState::Exists);
    ASSERT_EQ(::chdir(szOld), 0);
}

}  // namespace
