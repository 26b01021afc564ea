// SPDX-License-Identifier: MIT
// Deferred interruptions: while no run is in progress the signal waits for
// the program to take it, and the call it came in goes on; during a run, or
// found by a run that began before it was taken, it removes the temporary
// file and ends the process at once.
// Each case runs in a child process of its own, whose handlers it changes.
#include "platform/Interrupt.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <csignal>
#include <cstring>
#include <sched.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kLived = 0;    // the child came back from everything it did
constexpr int kWrong = 100;  // a step gave what it should not

const char kTempName[] = ".out.wav.123456.part";

// The child's steps: a temporary file of a cut registered, then the case.
using FChildSteps = void (*)();

// The test's folder, open in the child.
int g_nChildDirFd = -1;

// Exit status of the child, or -1 when it did not exit.
int RunInChild(const std::string& strFolder, FChildSteps pfnSteps) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int dirFd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY);
        const int fd = ::openat(dirFd, kTempName, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (dirFd < 0 || fd < 0)
            ::_exit(kWrong);
        RegisterInterruptTemp(dirFd, kTempName);
        g_nChildDirFd = dirFd;
        InstallInterruptCleanup();
        pfnSteps();
        ::_exit(kLived);
    }
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -1;
    return WEXITSTATUS(nStatus);
}

void Check(bool bTrue) {
    if (!bTrue)
        ::_exit(kWrong);
}

// True once the process sleeps in a system call ("S" in its stat line).
bool IsSleeping(pid_t pid) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    char szStat[512] = {};
    const ssize_t n = fd < 0 ? -1 : ::read(fd, szStat, sizeof szStat - 1);
    if (fd >= 0)
        ::close(fd);
    const char* pszState = n > 0 ? std::strrchr(szStat, ')') : nullptr;
    return pszState && pszState[1] == ' ' && pszState[2] == 'S';
}

// A read of a pipe that an interruption reaches while it waits: a second
// child sends nSignal once this one sleeps in the read, then the byte it waits
// for. True when the read came back with that byte.
bool ReadThroughSignal(int nSignal) {
    int fds[2];
    Check(::pipe(fds) == 0);
    const pid_t reader = ::getpid();
    const pid_t sender = ::fork();
    if (sender == 0) {
        while (!IsSleeping(reader))
            ::sched_yield();
        ::kill(reader, nSignal);
        ::_exit(::write(fds[1], "x", 1) == 1 ? 0 : 1);
    }
    char c = 0;
    const ssize_t n = ::read(fds[0], &c, 1);
    int nStatus = 0;
    Check(::waitpid(sender, &nStatus, 0) == sender && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    return n == 1 && c == 'x';
}

class InterruptTest : public ::testing::Test {
protected:
    bool TempExists() const { return FileExists(dir / kTempName); }

    CTempDir dir;
};

TEST_F(InterruptTest, WhileIdleTheSignalWaitsDuringARunItEndsTheProcess) {
    struct SCase {
        const char* pszWhat;
        FChildSteps pfnSteps;
        int nExit;
        bool bTempLeft;
    };
    const SCase cases[] = {
        {"not deferred: at once",
         [] { std::raise(SIGTERM); },
         128 + SIGTERM, false},
        {"deferred while idle: the first waits, the rest are taken with it",
         [] {
             Check(DeferIdleInterrupts() >= 0);
             Check(TakeDeferredInterrupt() == 0);
             std::raise(SIGHUP);
             std::raise(SIGTERM);
             Check(TakeDeferredInterrupt() == SIGHUP);
             Check(TakeDeferredInterrupt() == 0);
             EndNowIfRunInProgress(SIGHUP);
         },
         kLived, true},
        {"deferred, during a run: at once",
         [] {
             Check(DeferIdleInterrupts() >= 0);
             SetRunInProgress(true);
             std::raise(SIGINT);
         },
         128 + SIGINT, false},
        {"deferred, after a run: waits again",
         [] {
             Check(DeferIdleInterrupts() >= 0);
             SetRunInProgress(true);
             SetRunInProgress(false);
             std::raise(SIGTERM);
             Check(TakeDeferredInterrupt() == SIGTERM);
         },
         kLived, true},
        {"deferred while idle, in the middle of a wait: the call goes on",
         [] {
             Check(DeferIdleInterrupts() >= 0);
             Check(ReadThroughSignal(SIGTERM));
             Check(TakeDeferredInterrupt() == SIGTERM);
         },
         kLived, true},
        {"deferred while idle, taken once a run began: ends then",
         [] {
             Check(DeferIdleInterrupts() >= 0);
             std::raise(SIGHUP);
             SetRunInProgress(true);
             EndNowIfRunInProgress(TakeDeferredInterrupt());
         },
         128 + SIGHUP, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(RunInChild(dir.Path(), c.pfnSteps), c.nExit);
        EXPECT_EQ(TempExists(), c.bTempLeft);
        ::unlink((dir / kTempName).c_str());
        EXPECT_EQ(dir.List(), std::vector<std::string>{}) << "nothing but the temporary file";
    }
}

// Made and registered in one step, as a cut makes its temporary file.
void MakeTemp(const std::string& strName) {
    CInterruptHold hold;
    const int fd = ::openat(g_nChildDirFd, strName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    Check(fd >= 0 && RegisterInterruptTemp(g_nChildDirFd, strName.c_str()));
    ::close(fd);
}

// Cuts side by side: every temporary file under way goes, whichever thread
// made it; one forgotten again (put in place, say) stays.
TEST_F(InterruptTest, EveryTemporaryFileUnderWayIsRemoved) {
    const int nExit = RunInChild(dir.Path(), [] {
        std::vector<std::thread> cuts;
        for (const char* pszName : {".a.wav.1.part", ".b.wav.2.part", ".c.wav.3.part"})
            cuts.emplace_back(MakeTemp, pszName);
        for (std::thread& t : cuts)
            t.join();
        MakeTemp(".kept.wav.4.part");
        ForgetInterruptTemp(g_nChildDirFd, ".kept.wav.4.part");
        std::raise(SIGTERM);
    });
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(dir.List(), std::vector<std::string>{".kept.wav.4.part"});
}

// An interruption in the middle of a hold waits for its end, then ends the
// process as any other: the step in the hold is done, the file removed.
TEST_F(InterruptTest, AnInterruptionInAHoldComesAtItsEnd) {
    const int nExit = RunInChild(dir.Path(), [] {
        {
            CInterruptHold hold;
            std::raise(SIGTERM);
            MakeTemp(".made.wav.5.part");
        }
        ::_exit(kWrong);
    });
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(dir.List(), std::vector<std::string>{});
}

TEST_F(InterruptTest, NoMoreThanItCanLookAfterAreRegistered) {
    const int nExit = RunInChild(dir.Path(), [] {
        // One is registered already.
        for (int i = 1; i < kMaxInterruptTemps; ++i)
            Check(RegisterInterruptTemp(g_nChildDirFd, ("." + std::to_string(i) + ".part").c_str()));
        Check(!RegisterInterruptTemp(g_nChildDirFd, ".more.part"));
        ForgetInterruptTemp(g_nChildDirFd, ".1.part");
        Check(RegisterInterruptTemp(g_nChildDirFd, ".more.part"));
    });
    EXPECT_EQ(nExit, kLived);
}

}  // namespace
