// SPDX-License-Identifier: MIT
#include "support/ReadHook.h"

#include <unistd.h>

namespace {

// Runs a test's function before each read made through a copied call table whose read entry is
// replaced. The function sits in one global, so only one hook can be live at a time. The
// destructor clears it before m_calls goes, and a read in between finds it empty and just reads.
std::function<void()> g_onRead;

ssize_t HookedRead(int fd, void* p, size_t n) {
    if (g_onRead)
        g_onRead();
    return ::read(fd, p, n);
}

SFileCalls Hooked() {
    SFileCalls calls = FileCalls();
    calls.read = HookedRead;
    return calls;
}

}  // namespace

CReadHook::CReadHook(std::function<void()> onRead) : m_calls(Hooked()) { g_onRead = std::move(onRead); }

CReadHook::~CReadHook() { g_onRead = nullptr; }
