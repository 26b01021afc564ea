// SPDX-License-Identifier: MIT
#include "platform/Interrupt.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct STempSlot {
    int dirFd = -1;
    char szName[NAME_MAX + 1] = {};
};

// Two slots: a new name is written into the one the handler is not looking
// at, then published by switching the index, so the handler never sees half a
// name.
STempSlot g_slots[2];
std::atomic<int> g_nPublished{-1};  // -1: no temporary file
std::atomic<FInterruptWords> g_pfnWords{nullptr};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the index without a lock");
static_assert(std::atomic<FInterruptWords>::is_always_lock_free, "the handler reads its words without a lock");

// The pipe deferred interruptions wait in; -1 while they are not deferred.
int g_fdDeferredRead = -1;
std::atomic<int> g_fdDeferredWrite{-1};
std::atomic<bool> g_bRunInProgress{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the run's flag without a lock");

[[noreturn]] void EndInterrupted(int nSignal) {
    const int nSlot = g_nPublished.load();
    if (nSlot >= 0)
        ::unlinkat(g_slots[nSlot].dirFd, g_slots[nSlot].szName, 0);
    if (FInterruptWords pfnWords = g_pfnWords.load())
        pfnWords(nSignal);
    ::_exit(128 + nSignal);
}

// The handler may run on any of the process's threads, in the middle of any
// call: it writes one byte or ends the process, and leaves errno as it was.
void OnInterrupt(int nSignal) {
    const int fdDeferred = g_fdDeferredWrite.load();
    if (fdDeferred < 0 || g_bRunInProgress.load())
        EndInterrupted(nSignal);
    const int nSavedErrno = errno;
    const unsigned char bySignal = static_cast<unsigned char>(nSignal);
    // A full pipe already holds an interruption; this one adds nothing.
    (void)!::write(fdDeferred, &bySignal, 1);
    errno = nSavedErrno;
}

}  // namespace

void InstallInterruptCleanup(FInterruptWords pfnLastWords) {
    g_pfnWords.store(pfnLastWords);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // A deferred interruption returns to the interrupted call: it goes on
    // rather than failing with EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);  // one handler at a time: the first signal decides
    for (int nSignal : kSignals) {
        struct sigaction old {};
        if (::sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(nSignal, &action, nullptr);
    }
}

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

void RegisterInterruptTemp(int dirFd, const char* pszName) {
    if (std::strlen(pszName) > NAME_MAX)
        return;  // no such file can exist
    const int nFree = g_nPublished.load() == 0 ? 1 : 0;
    g_slots[nFree].dirFd = dirFd;
    std::strcpy(g_slots[nFree].szName, pszName);
    g_nPublished.store(nFree);
}

void ForgetInterruptTemp(int dirFd, const char* pszName) {
    const int nSlot = g_nPublished.load();
    if (nSlot >= 0 && g_slots[nSlot].dirFd == dirFd && std::strcmp(g_slots[nSlot].szName, pszName) == 0)
        g_nPublished.store(-1);
}
