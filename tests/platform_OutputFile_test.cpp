// SPDX-License-Identifier: MIT
// A new output file has no name until it is complete, where the file system
// allows it: the folder shows nothing of it while it is written, and a process
// killed in the middle leaves nothing. Elsewhere it is written under a hidden
// temporary name. Either way Commit puts it in place as a rename does.
#include "platform/FileIo.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int RefuseUnnamed(int) {
    errno = EOPNOTSUPP;
    return -1;
}

// Whether the file system of strFolder makes nameless files at all.
bool TakesUnnamedFiles(const std::string& strFolder) {
    const int fd = ::open(strFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IsHiddenTempOf(const std::string& strName, const std::string& strOutput) {
    const std::string strEnd = ".part";
    return strName.rfind("." + strOutput + ".", 0) == 0 && strName.size() > strEnd.size() &&
           strName.compare(strName.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

TEST(OutputFileTest, TheFolderShowsTheNewFileOnlyOnceItIsComplete) {
    CTempDir dir;
    const bool bUnnamed = TakesUnnamedFiles(dir.Path());
    SFileCalls refused = FileCalls();
    refused.openUnnamed = RefuseUnnamed;
    const Bytes kOld{'o', 'l', 'd'};
    const Bytes kNew = RampBytes(100000);
    struct SCase {
        const char* pszWhat;
        const char* pszDest;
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
        WriteBytes(dir / "old.wav", kOld);
        WriteBytes(dir / "target.wav", kOld);
        if (!FileExists(dir / "link.wav")) {
            ASSERT_EQ(::symlink("target.wav", (dir / "link.wav").c_str()), 0);
        }
        const std::vector<std::string> before = dir.List();
        const bool bNamedWhileWritten = c.bRefused || !bUnnamed;

        CScopedFileCalls calls(c.bRefused ? refused : FileCalls());
        COutputFile file;
        ASSERT_TRUE(file.Create(dir / c.pszDest));
        ASSERT_TRUE(file.Write(kNew.data(), kNew.size()));
        std::vector<std::string> whileWritten = dir.List();
        const auto temp = std::find_if(whileWritten.begin(), whileWritten.end(),
                                       [&](const std::string& s) { return IsHiddenTempOf(s, c.pszWritten); });
        EXPECT_EQ(temp != whileWritten.end(), bNamedWhileWritten);
        if (temp != whileWritten.end())
            whileWritten.erase(temp);
        EXPECT_EQ(whileWritten, before);
        if (FileExists(dir / c.pszWritten)) {
            EXPECT_EQ(ReadBytes(dir / c.pszWritten), kOld);
        }

        ASSERT_TRUE(file.Commit());
        std::vector<std::string> after = before;
        if (std::find(after.begin(), after.end(), c.pszWritten) == after.end()) {
            after.push_back(c.pszWritten);
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(dir.List(), after);
        EXPECT_EQ(ReadBytes(dir / c.pszWritten), kNew);
        struct stat st {};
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
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        COutputFile file;
        const Bytes block = RampBytes(1 << 20);
        const bool bWritten = file.Create(dir / "out.wav") && file.Write(block.data(), block.size());
        (void)!::write(fds[1], bWritten ? "w" : "f", 1);
        for (;;)
            ::pause();
    }
    ASSERT_GT(pid, 0);
    ::close(fds[1]);
    char cState = 0;
    EXPECT_EQ(::read(fds[0], &cState, 1), 1);
    ::close(fds[0]);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_EQ(cState, 'w') << "the child wrote its megabyte before it was killed";
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav"}));
    EXPECT_EQ(ReadBytes(dir / "out.wav"), kOld);
}

// Files that take their names in one folder at about the same time share the
// folder's flush, yet none returns before a flush that began after its rename
// is over: the first flush is held until every file has its name, and the
// others, renamed while it runs, share one flush after it.
struct SFlushLog {
    std::mutex lock;
    std::condition_variable changed;
    int nFiles = 0;
    int nRenamed = 0;
    std::vector<int> flushBegan;  // the renames done when each folder flush began
    std::vector<bool> flushEnded;
};
SFlushLog* g_pFlushLog = nullptr;
thread_local int t_nMyRename = 0;  // this thread's file: its place among the renames
thread_local bool t_bFileFlushed = false;

int LoggedFsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        t_bFileFlushed = true;
        return ::fsync(fd);
    }
    SFlushLog& log = *g_pFlushLog;
    std::unique_lock<std::mutex> lock(log.lock);
    const size_t nFlush = log.flushBegan.size();
    log.flushBegan.push_back(log.nRenamed);
    log.flushEnded.push_back(false);
    if (nFlush == 0)  // the deadline only keeps a broken build from hanging
        log.changed.wait_for(lock, std::chrono::seconds(60), [&] { return log.nRenamed == log.nFiles; });
    lock.unlock();
    const int nResult = ::fsync(fd);
    lock.lock();
    log.flushEnded[nFlush] = true;
    return nResult;
}

int LoggedRename(int fromFd, const char* pszFrom, int toFd, const char* pszTo) {
    EXPECT_TRUE(t_bFileFlushed) << "the file is on the disk before it takes its name";
    const int nResult = ::renameat(fromFd, pszFrom, toFd, pszTo);
    std::lock_guard<std::mutex> lock(g_pFlushLog->lock);
    t_nMyRename = ++g_pFlushLog->nRenamed;
    g_pFlushLog->changed.notify_all();
    return nResult;
}

TEST(OutputFileTest, FilesFinishedTogetherInOneFolderShareItsFlush) {
    CTempDir dir;
    SFlushLog log;
    log.nFiles = 6;
    g_pFlushLog = &log;
    SFileCalls logged = FileCalls();
    logged.fsync = LoggedFsync;
    logged.rename = LoggedRename;
    CScopedFileCalls calls(logged);
    const Bytes kNew = RampBytes(10000);
    std::vector<std::thread> threads;
    for (int i = 0; i < log.nFiles; ++i) {
        threads.emplace_back([&, i] {
            t_nMyRename = 0;
            t_bFileFlushed = false;
            COutputFile file;
            const std::string strDest = dir / ("out" + std::to_string(i) + ".wav");
            ASSERT_TRUE(file.Create(strDest));
            ASSERT_TRUE(file.Write(kNew.data(), kNew.size()));
            ASSERT_TRUE(file.Commit());
            std::lock_guard<std::mutex> lock(log.lock);
            bool bCovered = false;
            for (size_t k = 0; k < log.flushBegan.size(); ++k)
                bCovered = bCovered || (log.flushEnded[k] && log.flushBegan[k] >= t_nMyRename);
            EXPECT_TRUE(bCovered) << "file " << i << ": its name is on the disk when Commit returns";
        });
    }
    for (std::thread& t : threads)
        t.join();
    g_pFlushLog = nullptr;
    EXPECT_GE(log.flushBegan.size(), 1u);
    EXPECT_LE(log.flushBegan.size(), 2u) << "one flush for the files renamed during the first";
    EXPECT_EQ(dir.List().size(), static_cast<size_t>(log.nFiles));
    for (int i = 0; i < log.nFiles; ++i)
        EXPECT_EQ(ReadBytes(dir / ("out" + std::to_string(i) + ".wav")), kNew);
}

}  // namespace
