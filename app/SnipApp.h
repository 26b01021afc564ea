#pragma once
// The application: lets one copy run per user session, creates the main
// window and ends when it is gone.

#include <QPointer>

#include <string>

#include "ui/SnipDlg.h"

class CSnipApp {
public:
    // strProgramFolder empty: the folder of the running executable.
    explicit CSnipApp(std::string strProgramFolder = std::string());
    ~CSnipApp();

    CSnipApp(const CSnipApp&) = delete;
    CSnipApp& operator=(const CSnipApp&) = delete;

    // True: the main window is up and the event loop is to run. False: end
    // at once (another copy runs).
    bool InitInstance();
    // The process's exit code.
    int ExitInstance();

    QPointer<CSnipDlg> m_pMainWnd;

private:
    std::string m_strProgramFolder;
};
