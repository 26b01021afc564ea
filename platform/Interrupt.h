// SPDX-License-Identifier: MIT
#pragma once
// What an interruption (SIGINT, SIGTERM, SIGHUP) does to a process that writes
// new files: the temporary files of the outputs being written are removed, the
// front end says its last words, and the process ends with 128 + the signal
// number. Files already put in place stay as they are.
//
// A program with an event loop of its own (the window) may defer the
// interruptions that come while it is idle: it then ends in its own order
// (places and settings stored) and exits with 128 + the signal number itself.
// During a run an interruption still ends the process at once: the run holds
// the thread, and the user asked it to stop.

// Called from the signal handler, so it may only use async-signal-safe calls
// (write(2), say). It gets the signal number.
using FInterruptWords = void (*)(int nSignal);

// Catches the three signals; a signal the process was started with ignored
// (nohup's SIGHUP) stays ignored. Calling it again only changes the words.
void InstallInterruptCleanup(FInterruptWords pfnLastWords = nullptr);

// A broken pipe (SIGPIPE: the reader of standard output or error went away,
// as `| head -c 1` does) ends the process as an interruption does: the
// temporary files are removed, the last words said, and the exit status is
// 128 + 13. A process started with SIGPIPE ignored keeps it so; its writes
// then fail and it goes on. For a program whose output another program reads.
void InstallBrokenPipeCleanup();

// From now on an interruption that comes while no run is in progress leaves
// the process running: its signal number waits in a pipe until
// TakeDeferredInterrupt. Returns the pipe's end to watch for reading
// (close-on-exec, non-blocking), or -1 when no pipe could be made; then every
// interruption ends the process at once, as before. Calling it again gives
// the same end.
int DeferIdleInterrupts();
// The signal number of the first interruption waiting in the pipe, 0 when
// none; every waiting one is taken.
int TakeDeferredInterrupt();
// Between true and false a run is in progress: interruptions end the process
// at once, deferred or not.
void SetRunInProgress(bool bInProgress);
// A deferred interruption that finds a run in progress (it came just before
// the run began) ends the process here, as one during the run does; else
// nothing happens.
void EndNowIfRunInProgress(int nSignal);

// The temporary files an interruption must remove, any number at once and
// from any thread: each pszName in the folder open as dirFd (kept open by the
// caller while it is registered). At most kMaxInterruptTemps at a time:
// registering is false when that many are under way already, and then the
// file must not be made. Registering is cheap and safe against a signal
// arriving at any moment.
constexpr int kMaxInterruptTemps = 1024;
bool RegisterInterruptTemp(int dirFd, const char* pszName);
// Forgets it again, if it is registered.
void ForgetInterruptTemp(int dirFd, const char* pszName);

// While one lives, an interruption holds off: on this thread it waits until
// the hold ends, and a handler on any other thread waits for it before it
// removes anything. The step that makes a temporary file and registers it, and
// the one that renames or removes it and forgets it, each run inside one, so
// that an interruption never finds a file made but not yet registered. A hold
// lasts one system call or two; holds may nest.
class CInterruptHold {
public:
    CInterruptHold();
    ~CInterruptHold();
    CInterruptHold(const CInterruptHold&) = delete;
    CInterruptHold& operator=(const CInterruptHold&) = delete;
};
