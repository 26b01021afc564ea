// SPDX-License-Identifier: MIT
#include "platform/Interrupt.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files under way. A slot is written only inside a hold, under
// the lock; the handler reads the slots without the lock, once no hold is left.
// All zero until used (dirFd counts only in a used slot): the table lies in
// the zeroed part of the program, which costs no memory until it is written.
struct STempSlot {
    bool bUsed = false;
    int dirFd = 0;
    char szName[NAME_MAX + 1] = {};
};
STempSlot g_slots[kMaxInterruptTemps];
std::mutex g_slotsLock;

// Holds under way on all threads, and whether the process is ending: a hold
// that begins after that waits for the end instead.
std::atomic<int> g_nHolds{0};
std::atomic<bool> g_bEnding{false};
// This thread's holds, and an interruption that came during them, which the
// hold's end then carries out. Read by the handler on this thread: no lazy
// allocation of thread storage may happen there.
__attribute__((tls_model("initial-exec"))) thread_local volatile sig_atomic_t t_nHoldDepth = 0;
__attribute__((tls_model("initial-exec"))) thread_local volatile sig_atomic_t t_nSignalInHold = 0;

std::atomic<FInterruptWords> g_pfnWords{nullptr};
static_assert(std::atomic<int>::is_always_lock_free, "the handler counts the holds without a lock");
static_assert(std::atomic<FInterruptWords>::is_always_lock_free, "the handler reads its words without a lock");

// The pipe deferred interruptions wait in; -1 while they are not deferred.
int g_fdDeferredRead = -1;
std::atomic<int> g_fdDeferredWrite{-1};
std::atomic<bool> g_bRunInProgress{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the run's flag without a lock");

// No thread that comes later may make a temporary file; the steps under way
// on other threads end first (a hold waits for nothing but its system calls
// and the slots' lock, which only holds take), then every registered file is
// removed.
void RemoveTempsUnderWay() {
    g_bEnding.store(true);
    while (g_nHolds.load() != 0) {
    }
    for (const STempSlot& slot : g_slots) {
        if (slot.bUsed)
            ::unlinkat(slot.dirFd, slot.szName, 0);
    }
}

[[noreturn]] void EndInterrupted(int nSignal) {
    RemoveTempsUnderWay();
    if (FInterruptWords pfnWords = g_pfnWords.load())
        pfnWords(nSignal);
    ::_exit(128 + nSignal);
}

// The handler may run on any of the process's threads, in the middle of any
// call: it writes one byte, leaves the end to this thread's hold, or ends the
// process, and leaves errno as it was.
void OnInterrupt(int nSignal) {
    const int fdDeferred = g_fdDeferredWrite.load();
    if ((fdDeferred < 0 || g_bRunInProgress.load()) && t_nHoldDepth > 0) {
        if (t_nSignalInHold == 0)
            t_nSignalInHold = nSignal;
        return;
    }
    if (fdDeferred < 0 || g_bRunInProgress.load())
        EndInterrupted(nSignal);
    const int nSavedErrno = errno;
    const unsigned char bySignal = static_cast<unsigned char>(nSignal);
    // A full pipe already holds an interruption; this one adds nothing.
    (void)!::write(fdDeferred, &bySignal, 1);
    errno = nSavedErrno;
}

// Catches nSignal, unless the process was started with it ignored.
void CatchUnlessIgnored(int nSignal) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // A deferred interruption returns to the interrupted call: it goes on
    // rather than failing with EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);  // one handler at a time: the first signal decides
    struct sigaction old {};
    if (::sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    ::sigaction(nSignal, &action, nullptr);
}

}  // namespace

void InstallInterruptCleanup(FInterruptWords pfnLastWords) {
    g_pfnWords.store(pfnLastWords);
    for (int nSignal : kSignals)
        CatchUnlessIgnored(nSignal);
}

void InstallBrokenPipeCleanup() { CatchUnlessIgnored(SIGPIPE); }

int DeferIdleInterrupts() {
    if (g_fdDeferredRead >= 0)
        return g_fdDeferredRead;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    g_fdDeferredRead = fds[0];
    g_fdDeferredWrite.store(fds[1]);
    return g_fdDeferredRead;
}

int TakeDeferredInterrupt() {
    if (g_fdDeferredRead < 0)
        return 0;
    int nFirst = 0;
    unsigned char abySignals[64];
    for (;;) {
        const ssize_t nRead = ::read(g_fdDeferredRead, abySignals, sizeof abySignals);
        if (nRead > 0) {
            if (nFirst == 0)
                nFirst = abySignals[0];
            continue;
        }
        if (nRead < 0 && errno == EINTR)
            continue;
        break;  // empty (EAGAIN): all taken
    }
    return nFirst;
}

void SetRunInProgress(bool bInProgress) { g_bRunInProgress.store(bInProgress); }

void EndNowIfRunInProgress(int nSignal) {
    if (g_bRunInProgress.load())
        EndInterrupted(nSignal);
}

// The depth counts first, so that an interruption on this thread from here on
// waits for the hold's end; the count of all holds follows.
CInterruptHold::CInterruptHold() {
    t_nHoldDepth = t_nHoldDepth + 1;
    if (t_nHoldDepth > 1)
        return;
    g_nHolds.fetch_add(1);
    if (g_bEnding.load()) {
        // Another thread is removing the files and ends the process.
        g_nHolds.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

// In the other order: the handler of an interruption that comes between the
// two must not wait for this hold.
CInterruptHold::~CInterruptHold() {
    if (t_nHoldDepth > 1) {
        t_nHoldDepth = t_nHoldDepth - 1;
        return;
    }
    g_nHolds.fetch_sub(1);
    t_nHoldDepth = 0;
    if (const int nSignal = t_nSignalInHold)
        EndInterrupted(nSignal);
}

bool RegisterInterruptTemp(int dirFd, const char* pszName) {
    if (std::strlen(pszName) > NAME_MAX)
        return true;  // no such file can exist
    CInterruptHold hold;
    std::lock_guard<std::mutex> lock(g_slotsLock);
    for (STempSlot& slot : g_slots) {
        if (!slot.bUsed) {
            slot.dirFd = dirFd;
            std::strcpy(slot.szName, pszName);
            slot.bUsed = true;
            return true;
        }
    }
    return false;
}

void ForgetInterruptTemp(int dirFd, const char* pszName) {
    CInterruptHold hold;
    std::lock_guard<std::mutex> lock(g_slotsLock);
    for (STempSlot& slot : g_slots) {
        if (slot.bUsed && slot.dirFd == dirFd && std::strcmp(slot.szName, pszName) == 0) {
            slot.bUsed = false;
            return;
        }
    }
}
