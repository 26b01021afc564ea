// SPDX-License-Identifier: MIT
// A new output file has no name until it is complete, where the file system
// allows it: the folder shows nothing of it while it is written, and a process
// killed in the middle leaves nothing. Elsewhere it is written under a hidden
// temporary name. Either way Commit puts it in place as a rename does.
#include "platform/FileCalls.h"
#include "platform/Folders.h"
#include "platform/OutputFile.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fails as a file system without nameless files does, which sends COutputFile to its hidden
// temporary name. The errno value is set because a bare -1 would not tell the caller why the call
// failed.
int RefuseUnnamed(int) {
    errno = EOPNOTSUPP;
    return -1;
}

// Whether the file system of strFolder makes nameless files at all.
bool TakesUnnamedFiles(const std::string& strFolder) {
    // O_TMPFILE takes a folder rather than a file name. The file it makes is never linked into the
    // folder, so closing it is all the cleanup needed.
    const int fd = ::open(strFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Matches names such as ".new.wav.123.part" for the output "new.wav". The size is checked before
// the last comparison because subtracting the five characters of ".part" from a shorter name would
// wrap around.
bool IsHiddenTempOf(const std::string& strName, const std::string& strOutput) {
    const std::string strEnd = ".part";
    return strName.rfind("." + strOutput + ".", 0) == 0 && strName.size() > strEnd.size() &&
           strName.compare(strName.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

TEST(OutputFileTest, TheFolderShowsTheNewFileOnlyOnceItIsComplete) {
    CTempDir dir;
    const bool bUnnamed = TakesUnnamedFiles(dir.Path());
    // A copy of the calls in force with a single one replaced, so that everything else still
    // reaches the real file system.
    SFileCalls refused = FileCalls();
    refused.openUnnamed = RefuseUnnamed;
    const Bytes kOld{'o', 'l', 'd'};
    const Bytes kNew = RampBytes(100000);
    struct SCase {
        const char* pszWhat;
        const char* pszDest;
        // Differs from pszDest only through the link: the target gets the new contents, and the
        // temporary file is named after the target too.
        const char* pszWritten;  // the file that gets the new contents
        bool bRefused;           // the file system makes no nameless files
    };
    const SCase cases[] = {
        {"a new file", "new.wav", "new.wav", false},
        {"over an older file", "old.wav", "old.wav", false},
        {"through a link", "link.wav", "target.wav", false},
        {"a new file, named while written", "new.wav", "new.wav", true},
        {"over an older file, named while written", "old.wav", "old.wav", true},
        {"through a link, named while written", "link.wav", "target.wav", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ::unlink((dir / "new.wav").c_str());
        // Each case leaves new contents behind, so both older files are written afresh. The link
        // is made once and kept, which lets the later cases show that it outlives every Commit
        // before them.
        WriteBytes(dir / "old.wav", kOld);
        WriteBytes(dir / "target.wav", kOld);
        if (!FileExists(dir / "link.wav")) {
            ASSERT_EQ(::symlink("target.wav", (dir / "link.wav").c_str()), 0);
        }
        const std::vector<std::string> before = dir.List();
        const bool bNamedWhileWritten = c.bRefused || !bUnnamed;

        // Has to be in place before Create, which chooses between a nameless and a named file.
        // Being declared ahead of the file, it is also destroyed after it.
        CScopedFileCalls calls(c.bRefused ? refused : FileCalls());
        COutputFile file;
        ASSERT_TRUE(file.Create(dir / c.pszDest));
        ASSERT_TRUE(file.Write(kNew.data(), kNew.size()));
        std::vector<std::string> whileWritten = dir.List();
        const auto temp = std::find_if(whileWritten.begin(), whileWritten.end(),
                                       [&](const std::string& s) { return IsHiddenTempOf(s, c.pszWritten); });
        EXPECT_EQ(temp != whileWritten.end(), bNamedWhileWritten);
        // With the temporary name taken out, the rest of the listing must equal the one from
        // before Create, so a second stray file would fail the test.
        if (temp != whileWritten.end())
            whileWritten.erase(temp);
        EXPECT_EQ(whileWritten, before);
        if (FileExists(dir / c.pszWritten)) {
            EXPECT_EQ(ReadBytes(dir / c.pszWritten), kOld);
        }

        ASSERT_TRUE(file.Commit());
        // A new name is added and the list sorted again, since the comparison with the folder's
        // listing depends on order. Where the file existed already, the listing must not change at
        // all.
        std::vector<std::string> after = before;
        if (std::find(after.begin(), after.end(), c.pszWritten) == after.end()) {
            after.push_back(c.pszWritten);
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(dir.List(), after);
        EXPECT_EQ(ReadBytes(dir / c.pszWritten), kNew);
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and report the target, hiding a
        // link that had been replaced by a plain file.
        ASSERT_EQ(::lstat((dir / "link.wav").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    }
}

TEST(OutputFileTest, AProcessKilledWhileWritingLeavesNothing) {
    CTempDir dir;
    if (!TakesUnnamedFiles(dir.Path()))
        GTEST_SKIP() << "the test folder's file system makes no nameless files";
    const Bytes kOld{'o', 'l', 'd'};
    WriteBytes(dir / "out.wav", kOld);
    // The pipe tells the parent when the child has finished writing. Without it the kill could
    // come before Create, and an empty folder would prove nothing.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        COutputFile file;
        const Bytes block = RampBytes(1 << 20);
        const bool bWritten = file.Create(dir / "out.wav") && file.Write(block.data(), block.size());
        (void)!::write(fds[1], bWritten ? "w" : "f", 1);
        // The child must not return from here: destructors would run and could tidy up what the
        // kill is meant to leave behind.
        for (;;)
            ::pause();
    }
    // Stops the test on a failed fork, as kill with a pid of -1 would signal every process this
    // one may reach.
    ASSERT_GT(pid, 0);
    ::close(fds[1]);
    char cState = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0
    // instead of waiting forever.
    EXPECT_EQ(::read(fds[0], &cState, 1), 1);
    ::close(fds[0]);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_EQ(cState, 'w') << "the child wrote its megabyte before it was killed";
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav"}));
    EXPECT_EQ(ReadBytes(dir / "out.wav"), kOld);
}

// Commit flushes the folder after the rename, or leaves its flush to the
// one who takes it: done then, when that one drops it, or not at all when
// another flush has covered it.
int g_nFolderFlushes = 0;
// Counts folders only. The flush of the file's own data passes through here uncounted, and both
// are still really done.
int CountedFsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++g_nFolderFlushes;
    return ::fsync(fd);
}

TEST(OutputFileTest, TheFolderIsFlushedAfterTheRenameByWhoeverHoldsItsFlush) {
    CTempDir dir;
    SFileCalls counted = FileCalls();
    counted.fsync = CountedFsync;
    CScopedFileCalls calls(counted);
    const Bytes kNew = RampBytes(1000);
    enum class EThen { NotLeft, Flushed, Dropped, Covered };
    const struct {
        const char* pszWhat;
        EThen then;
        int nFlushes;
    } kCases[] = {
        {"by Commit", EThen::NotLeft, 1},
        {"left and flushed", EThen::Flushed, 1},
        {"left and dropped", EThen::Dropped, 1},
        {"left and covered by another", EThen::Covered, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        g_nFolderFlushes = 0;
        {
            // Lives in a block of its own so that its destructor runs before the last count. In
            // the Dropped case that destructor does the flush.
            CFolderFlush later;
            COutputFile file;
            ASSERT_TRUE(file.Create(dir / "out.wav"));
            ASSERT_TRUE(file.Write(kNew.data(), kNew.size()));
            // With nullptr Commit flushes the folder itself; otherwise it hands the duty to
            // "later" and the count stays 0 until that is used.
            ASSERT_TRUE(file.Commit(c.then == EThen::NotLeft ? nullptr : &later));
            EXPECT_EQ(ReadBytes(dir / "out.wav"), kNew);
            EXPECT_EQ(later.Pending(), c.then != EThen::NotLeft);
            EXPECT_EQ(g_nFolderFlushes, c.then == EThen::NotLeft ? 1 : 0) << "not before it is asked for";
            if (later.Pending()) {
                EXPECT_EQ(later.Folder(), FileIdOf(dir.Path()));
            }
            if (c.then == EThen::Flushed)
                later.Flush();
            if (c.then == EThen::Covered)
                later.Covered();
        }
        // Covered is the one case that ends at 0. Flushed ends at 1, which also shows that the
        // destructor does not flush a second time.
        EXPECT_EQ(g_nFolderFlushes, c.nFlushes);
    }
}

}  // namespace
