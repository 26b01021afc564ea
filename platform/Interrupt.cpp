#include "platform/Interrupt.h"

#include <atomic>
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

void OnInterrupt(int nSignal) {
    const int nSlot = g_nPublished.load();
    if (nSlot >= 0)
        ::unlinkat(g_slots[nSlot].dirFd, g_slots[nSlot].szName, 0);
    if (FInterruptWords pfnWords = g_pfnWords.load())
        pfnWords(nSignal);
    ::_exit(128 + nSignal);
}

}  // namespace

void InstallInterruptCleanup(FInterruptWords pfnLastWords) {
    g_pfnWords.store(pfnLastWords);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigfillset(&action.sa_mask);  // one handler at a time: the first signal decides
    for (int nSignal : kSignals) {
        struct sigaction old {};
        if (::sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(nSignal, &action, nullptr);
    }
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
