// SPDX-License-Identifier: MIT
#pragma once
// The application: lets one copy run per user session, creates the main
// window and ends when it is gone.

#include <QPointer>

#include <memory>
#include <string>

#include "platform/SessionLock.h"
#include "ui/main/SnipDlg.h"

class QSocketNotifier;

class CSnipApp {
public:
    // strProgramFolder empty: the folder of the running executable.
    explicit CSnipApp(std::string strProgramFolder = std::string());
    ~CSnipApp();

    CSnipApp(const CSnipApp&) = delete;
    CSnipApp& operator=(const CSnipApp&) = delete;

    // True: the main window is up and the event loop is to run. False: end
    // at once (another copy runs); no settings were read.
    bool InitInstance();
    // The process's exit code: 0, or 128 + the signal that ended the program.
    int ExitInstance();

    // Interruptions deferred to fdInterrupts (DeferIdleInterrupts, before
    // InitInstance): the first ends the program as the close box does, after
    // the dialogs that run loops of their own are closed.
    void EndInOrderOnInterrupt(int fdInterrupts);

    QPointer<CSnipDlg> m_pMainWnd;

private:
    bool IsAnotherCopyRunning();
    void OnInterrupt();
    void EndAfterInterrupt();

    std::string m_strProgramFolder;
    // Held while this copy runs; a lock that cannot be made leaves the copy
    // running without the guard.
    CSessionLock m_hMutex;
    std::unique_ptr<QSocketNotifier> m_pInterrupts;
    int m_nInterruptSignal = 0;  // the signal that is ending the program
};

// The application's name as message boxes without an owner show it: the
// executable's file name without folder and extension.
std::string ApplicationNameOf(const std::string& strExecutablePath);
