// SPDX-License-Identifier: MIT
#pragma once
// The core's read calls, watched: while a hook lives, every read of a file
// through the core, on any thread, runs its function first. Make it before
// the threads that read start, and let it go after they end.

#include "platform/FileCalls.h"

#include <functional>

class CReadHook {
public:
    explicit CReadHook(std::function<void()> onRead);
    ~CReadHook();
    CReadHook(const CReadHook&) = delete;
    CReadHook& operator=(const CReadHook&) = delete;

private:
    CScopedFileCalls m_calls;
};
