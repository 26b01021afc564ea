// SPDX-License-Identifier: MIT
// Cuts on several threads: a file counts as finished only once it and its
// name are on the disk, the files renamed into one folder while its flush
// runs share the next flush, and a cut waits for one that shares its files.
#include "batch/CutPool.h"
#include "platform/FileCalls.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The order of the renames and of the folder flushes, as the system saw them.
struct SFlushLog {
    std::mutex lock;
    std::condition_variable changed;
    int nFiles = 0;
    std::map<std::string, int> renamed;  // a new name: its place among the renames, from 1
    std::vector<int> flushBegan;         // the renames done when each folder flush began
    std::vector<bool> flushEnded;
};
SFlushLog* g_pLog = nullptr;
thread_local bool t_bFileFlushed = false;

// The first folder flush is held until every file has its name.
int LoggedFsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        t_bFileFlushed = true;
        return ::fsync(fd);
    }
    SFlushLog& log = *g_pLog;
    std::unique_lock<std::mutex> lock(log.lock);
    const size_t nFlush = log.flushBegan.size();
    log.flushBegan.push_back(static_cast<int>(log.renamed.size()));
    log.flushEnded.push_back(false);
    if (nFlush == 0)  // the deadline only keeps a broken build from hanging
        log.changed.wait_for(lock, std::chrono::seconds(60),
                             [&] { return static_cast<int>(log.renamed.size()) == log.nFiles; });
    lock.unlock();
    const int nResult = ::fsync(fd);
    lock.lock();
    log.flushEnded[nFlush] = true;
    return nResult;
}

int LoggedRename(int fromFd, const char* pszFrom, int toFd, const char* pszTo) {
    EXPECT_TRUE(t_bFileFlushed) << pszTo << ": the file is on the disk before it takes its name";
    t_bFileFlushed = false;
    const int nResult = ::renameat(fromFd, pszFrom, toFd, pszTo);
    std::lock_guard<std::mutex> lock(g_pLog->lock);
    const int nPlace = static_cast<int>(g_pLog->renamed.size()) + 1;
    g_pLog->renamed[pszTo] = nPlace;
    g_pLog->changed.notify_all();
    return nResult;
}

TEST(CutPoolTest, FilesFinishedTogetherInOneFolderShareItsFlush) {
    CTempDir dir;
    SFlushLog log;
    log.nFiles = 6;
    g_pLog = &log;
    SFileCalls logged = FileCalls();
    logged.fsync = LoggedFsync;
    logged.rename = LoggedRename;
    CScopedFileCalls calls(logged);
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8000));
    {
        CCutPool pool({0, 1000, 0, 0, 0, 0}, log.nFiles);
        ASSERT_EQ(pool.Size(), static_cast<size_t>(log.nFiles));
        for (int i = 0; i < log.nFiles; ++i) {
            const std::string strName = std::to_string(i) + ".wav";
            WriteBytes(dir / ("src" + strName), wav);
            const std::string strSource = dir / ("src" + strName);
            const std::string strDest = dir / ("out" + strName);
            CCutFiles files(strSource, strDest);
            ASSERT_TRUE(pool.CanStart(files));
            pool.Start({i, strSource, strDest}, std::move(files));
        }
        while (pool.UnderWay() > 0) {
            for (const SCutOutcome& cut : pool.TakeFinished(std::chrono::milliseconds(100))) {
                EXPECT_EQ(cut.nResult, 0) << cut.strErrorText;
                std::lock_guard<std::mutex> lock(log.lock);
                const int nPlace = log.renamed["out" + std::to_string(cut.job.nIndex) + ".wav"];
                bool bCovered = false;
                for (size_t k = 0; k < log.flushBegan.size(); ++k)
                    bCovered = bCovered || (log.flushEnded[k] && log.flushBegan[k] >= nPlace);
                EXPECT_TRUE(bCovered) << "file " << cut.job.nIndex << ": its name is on the disk once it is finished";
            }
        }
    }
    g_pLog = nullptr;
    // A cut hands its folder's flush over just after its rename, so the last
    // file renamed while the first flush ran may still be on its way when the
    // second begins, and get a third of its own.
    EXPECT_GE(log.flushBegan.size(), 1u);
    EXPECT_LE(log.flushBegan.size(), 3u) << "the files renamed during the first flush share the next ones";
    for (int i = 0; i < log.nFiles; ++i)
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / ("out" + std::to_string(i) + ".wav"))).size(), 8000u);
}

// The files of a cut are held from its start until it is taken back, not
// only while its thread cuts: the run reads the outcome first.
TEST(CutPoolTest, ACutWaitsUntilTheCutSharingItsFilesIsTakenBack) {
    CTempDir dir;
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8000));
    WriteBytes(dir / "a.wav", wav);
    WriteBytes(dir / "b.wav", wav);
    CCutPool pool({0, 1000, 0, 0, 0, 0}, 3);
    ASSERT_EQ(pool.Size(), 3u);
    pool.Start({0, dir / "a.wav", dir / "c_a.wav"}, CCutFiles(dir / "a.wav", dir / "c_a.wav"));
    // c_a.wav: the output of the cut under way.
    const CCutFiles readsTheOutput(dir / "c_a.wav", dir / "c_c_a.wav");
    EXPECT_FALSE(pool.CanStart(readsTheOutput));
    EXPECT_TRUE(pool.CanStart(CCutFiles(dir / "b.wav", dir / "c_b.wav")));
    std::vector<SCutOutcome> taken;
    while (taken.empty()) {
        taken = pool.TakeFinished(std::chrono::milliseconds(100));
        if (taken.empty()) {
            EXPECT_FALSE(pool.CanStart(readsTheOutput));
        }
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].nResult, 0) << taken[0].strErrorText;
    EXPECT_TRUE(pool.CanStart(readsTheOutput));
}

}  // namespace
