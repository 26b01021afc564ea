#pragma once
// What an interruption (SIGINT, SIGTERM, SIGHUP) does to a process that writes
// new files: the temporary file of the output being written is removed, the
// front end says its last words, and the process ends with 128 + the signal
// number. Files already put in place stay as they are.

// Called from the signal handler, so it may only use async-signal-safe calls
// (write(2), say). It gets the signal number.
using FInterruptWords = void (*)(int nSignal);

// Catches the three signals; a signal the process was started with ignored
// (nohup's SIGHUP) stays ignored. Calling it again only changes the words.
void InstallInterruptCleanup(FInterruptWords pfnLastWords = nullptr);

// The temporary file an interruption must remove: nName in the folder open as
// dirFd (kept open by the caller while it is registered). One at a time; a new
// one takes the place of the old. Registering is cheap and safe against a
// signal arriving at any moment.
void RegisterInterruptTemp(int dirFd, const char* pszName);
// Forgets it again, if it is still the one registered.
void ForgetInterruptTemp(int dirFd, const char* pszName);
