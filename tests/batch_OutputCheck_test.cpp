// The existence test of an output path: exists, absent, or a bad name.

#include "batch/OutputCheck.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(OutputCheck, TellsExistingAbsentAndBadPaths) {
    CTempDir dir;
    WriteBytes(dir / "take.wav", Bytes{1, 2, 3});
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);

    struct SCase {
        const char* pszName;
        std::string strPath;
        EOutputState expected;
    };
    const SCase kCases[] = {
        {"an existing file", dir / "take.wav", EOutputState::Exists},
        {"a missing file in an existing folder", dir / "sub/new.wav", EOutputState::Absent},
        {"a missing folder", dir / "none/new.wav", EOutputState::BadPath},
        {"a file taken for a folder", dir / "take.wav/new.wav", EOutputState::BadPath},
        {"a name too long for the file system", dir / (std::string(300, 'n') + ".wav"), EOutputState::BadPath},
        {"the root folder", "/snipwright-no-such-file.wav", EOutputState::Absent},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(TestOutputPath(c.strPath), c.expected);
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"sub", "take.wav"}));  // nothing created
}

TEST(OutputCheck, BareNameLivesInTheCurrentFolder) {
    CTempDir dir;
    char szOld[4096];
    ASSERT_NE(::getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(TestOutputPath("new.wav"), EOutputState::Absent);
    WriteBytes("new.wav", Bytes{0});
    EXPECT_EQ(TestOutputPath("new.wav"), EOutputState::Exists);
    ASSERT_EQ(::chdir(szOld), 0);
}

TEST(OutputCheck, UnreadableFileCountsAsAbsent) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    CTempDir dir;
    WriteBytes(dir / "locked.wav", Bytes{0});
    ASSERT_EQ(::chmod((dir / "locked.wav").c_str(), 0), 0);
    EXPECT_EQ(TestOutputPath(dir / "locked.wav"), EOutputState::Absent);
}

}  // namespace
