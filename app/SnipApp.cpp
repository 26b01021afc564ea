// SPDX-License-Identifier: MIT
#include "app/SnipApp.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "platform/Interrupt.h"
#include "platform/ProgramPath.h"
#include "res/Strings.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/Resources.h"

namespace {
// Taken by every copy that runs.
const char kRunningCopyLock[] = "MySNIPWRIGHT_hPrevInstance";
// Only looked at: whoever holds it keeps the program from starting.
const char kForeignLock[] = "MySNIPWRIGHTbasicSnipwright";
// How soon an end after an interruption looks again whether the loops in its
// way are gone.
constexpr int kEndRetryMs = 10;

QString ApplicationName() {
    const std::string strPath = ExecutablePath();
    return QString::fromStdString(ApplicationNameOf(strPath.empty() ? ProcessName() : strPath));
}

// A box of the application itself: no owner window, the exclamation icon,
// and the program's icon on its frame, as the boxes the window owns have
// from it.
void ShowAppMessageBox(const std::string& strText) {
    if (strText.empty())
        return;
    QMessageBox box(QMessageBox::Warning, ApplicationName(), QString::fromStdString(strText), QMessageBox::Ok);
    box.setWindowIcon(LoadIconResource(IDR_MAINICON));
    MakeRoomForCaption(box);
    ModalSeam().RunMessageBox(box);
}

// The menu or dialog on top, which runs an event loop of its own, is closed
// as Escape would close it; false when there is none.
bool CloseTopModalWindow() {
    if (QWidget* pPopup = QApplication::activePopupWidget()) {
        pPopup->close();
        return true;
    }
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal)
        return false;
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
        pDialog->reject();
    else
        pModal->close();
    return true;
}
}  // namespace

std::string ApplicationNameOf(const std::string& strExecutablePath) {
    std::string strName = strExecutablePath.substr(strExecutablePath.find_last_of('/') + 1);
    const size_t nDot = strName.find_last_of('.');
    if (nDot != std::string::npos && nDot != 0)
        strName.erase(nDot);
    return strName;
}

CSnipApp::CSnipApp(std::string strProgramFolder) : m_strProgramFolder(std::move(strProgramFolder)) {}

CSnipApp::~CSnipApp() { delete m_pMainWnd.data(); }

void CSnipApp::EndInOrderOnInterrupt(int fdInterrupts) {
    if (fdInterrupts < 0)
        return;
    m_pInterrupts = std::make_unique<QSocketNotifier>(fdInterrupts, QSocketNotifier::Read);
    QObject::connect(m_pInterrupts.get(), &QSocketNotifier::activated, m_pInterrupts.get(), [this] { OnInterrupt(); });
}

void CSnipApp::OnInterrupt() {
    const int nSignal = TakeDeferredInterrupt();
    // Later ones add nothing while the end is under way: at logout SIGTERM
    // and SIGHUP often come together.
    if (nSignal == 0 || m_nInterruptSignal != 0)
        return;
    m_nInterruptSignal = nSignal;
    EndAfterInterrupt();
}

void CSnipApp::EndAfterInterrupt() {
    EndNowIfRunInProgress(m_nInterruptSignal);
    // The main window goes from the program's own loop only: a dialog it owns
    // may be on the stack below, in a loop of its own, and a window still
    // being built is not there yet.
    const bool bInProgramLoop = m_pMainWnd && QThread::currentThread()->loopLevel() == 1;
    if (CloseTopModalWindow() || !bInProgramLoop) {
        QTimer::singleShot(kEndRetryMs, m_pInterrupts.get(), [this] { EndAfterInterrupt(); });
        return;
    }
    m_pMainWnd->DestroyWindow();
}

bool CSnipApp::IsAnotherCopyRunning() {
    const CLockFolder folder;
    if (IsSessionLockHeld(folder, kForeignLock))
        return true;
    return m_hMutex.Create(folder, kRunningCopyLock) == ELockResult::HeldElsewhere;
}

bool CSnipApp::InitInstance() {
    if (IsAnotherCopyRunning()) {
        ShowAppMessageBox(LoadResString(IDS_ALREADY_RUNNING));
        return false;
    }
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
    m_hMutex.Release();
    return m_nInterruptSignal != 0 ? 128 + m_nInterruptSignal : 0;
}
