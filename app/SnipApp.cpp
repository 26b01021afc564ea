#include "app/SnipApp.h"

#include <QApplication>

CSnipApp::CSnipApp(std::string strProgramFolder) : m_strProgramFolder(std::move(strProgramFolder)) {}

CSnipApp::~CSnipApp() { delete m_pMainWnd.data(); }

bool CSnipApp::InitInstance() {
    m_pMainWnd = m_strProgramFolder.empty() ? new CSnipDlg() : new CSnipDlg(m_strProgramFolder);
    // The event loop ends when the main window is gone, not when the last
    // window closes: a closed guide or viewer does not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(m_pMainWnd.data(), &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    m_pMainWnd->show();
    return true;
}

int CSnipApp::ExitInstance() {
    // A main window still there (the loop was ended from outside) ends in
    // order: its place, times and settings file are written.
    delete m_pMainWnd.data();
    return 0;
}
