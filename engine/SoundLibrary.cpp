// SPDX-License-Identifier: MIT
#define SNIP_SOUND_LIBRARY_TABLE  // the library's own names below, not the table's
#include "engine/SoundLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

std::mutex g_loading;
// Null until the first call of SoundLibrary(). A failed load is kept here too, as &g_missing, so
// it is not tried again until ReloadSoundLibraryAs clears the pointer.
std::atomic<const SSoundLibrary*> g_pTable{nullptr};
SSoundLibrary g_loaded;  // written under g_loading before g_pTable points to it
std::string g_strName = kSoundLibraryName;
std::string g_strFailure;

// What a call answers where the library is missing: nothing opens and no
// format passes; asked why, the loader's reason.
template <typename F>
struct SMissing;
template <typename R, typename... A>
struct SMissing<R (*)(A...)> {
    // R() is a null pointer or zero, and is valid for a void call as well.
    static R Call(A...) { return R(); }
};
// The general stub would answer 0, which the library uses for "no error".
int MissingError(SNDFILE*) { return SF_ERR_SYSTEM; }
const char* MissingReason(SNDFILE*) { return g_strFailure.c_str(); }
const char* MissingNumber(int) { return g_strFailure.c_str(); }

SSoundLibrary MissingTable() {
    SSoundLibrary t{};
#define SNIP_SOUND_LIBRARY_MISSING(name) t.name = &SMissing<decltype(&::name)>::Call;
    SNIP_SOUND_LIBRARY_CALLS(SNIP_SOUND_LIBRARY_MISSING)
#undef SNIP_SOUND_LIBRARY_MISSING
    t.sf_error = MissingError;
    t.sf_strerror = MissingReason;
    t.sf_error_number = MissingNumber;
    return t;
}
const SSoundLibrary g_missing = MissingTable();

// Under g_loading.
const SSoundLibrary* Load() {
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call.
    void* pHandle = dlopen(g_strName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pHandle) {
        const char* pszWhy = dlerror();
        g_strFailure = pszWhy ? pszWhy : g_strName + ": cannot be loaded";
        return &g_missing;
    }
    SSoundLibrary t{};
    bool bComplete = true;
// One name not found keeps bComplete false, whatever the later lookups give.
#define SNIP_SOUND_LIBRARY_FIND(name)                                                                                  \
    t.name = reinterpret_cast<decltype(&::name)>(dlsym(pHandle, #name));                                              \
    bComplete = bComplete && t.name;
    SNIP_SOUND_LIBRARY_CALLS(SNIP_SOUND_LIBRARY_FIND)
#undef SNIP_SOUND_LIBRARY_FIND
    if (!bComplete) {
        g_strFailure = g_strName + ": a call this program needs is missing (the library is older than 1.1)";
        dlclose(pHandle);
        return &g_missing;
    }
    // Never closed: the table stays valid for the rest of the process.
    g_strFailure.clear();
    // Filled only from a complete table, and before SoundLibrary() publishes its address.
    g_loaded = t;
    return &g_loaded;
}

}  // namespace

const SSoundLibrary& SoundLibrary() {
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // filled table, without the lock.
    if (const SSoundLibrary* p = g_pTable.load(std::memory_order_acquire))
        return *p;
    std::lock_guard<std::mutex> lock(g_loading);
    // Another thread may have finished loading while this one waited for the lock.
    const SSoundLibrary* p = g_pTable.load(std::memory_order_relaxed);
    if (!p) {
        p = Load();
        g_pTable.store(p, std::memory_order_release);
    }
    return *p;
}

// Empty before the first load as well as after a successful one.
std::string SoundLibraryFailure() {
    std::lock_guard<std::mutex> lock(g_loading);
    return g_strFailure;
}

// Loads nothing itself; the next SoundLibrary() call tries the new name.
void ReloadSoundLibraryAs(const char* pszName) {
    std::lock_guard<std::mutex> lock(g_loading);
    g_strName = pszName;
    g_strFailure.clear();
    g_pTable.store(nullptr, std::memory_order_release);
}
