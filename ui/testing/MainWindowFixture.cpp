// SPDX-License-Identifier: MIT
#include "ui/testing/MainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <optional>

#include "settings/Rect.h"
#include "ui/testing/UiApp.h"

// The program folder lies one down in the temporary folder, so that the
// places an installed copy looks in beside it are the test's own too.
CMainWindowFixture::CMainWindowFixture() { QDir(m_root.path()).mkpath(QStringLiteral("bin")); }

// The QPointer is null if the window has already deleted itself, and deleting null does nothing.
// This body runs before the members are destroyed, so the scripted seam and the temporary folder
// still exist while the window goes.
CMainWindowFixture::~CMainWindowFixture() { delete m_pDlg.data(); }

std::string CMainWindowFixture::ProgramFolder() const { return m_root.path().toStdString() + "/bin/"; }

void CMainWindowFixture::StoreSettings(const std::function<void(CSnipSettings&)>& store) {
    CSnipSettings settings(ProgramFolder());
    store(settings);
}

void CMainWindowFixture::StoreCutParams(const CutParamBlock& params) {
    StoreSettings([&params](CSnipSettings& settings) { settings.SetCutParams(params); });
}

CutParamBlock CMainWindowFixture::StoredCutParams() const { return CSnipSettings(ProgramFolder()).GetCutParams(); }

QPoint CMainWindowFixture::StoredCorner(int nDialogId) const {
    const SRect rcWindow{0, 0, 1, 1};
    const SRect rcHugeDesktop{-100000, -100000, 100000, 100000};
    const std::optional<SRect> rc =
        CSnipSettings(ProgramFolder()).RestoreWindowPlacement(nDialogId, rcWindow, rcHugeDesktop);
    // A frame really stored at (-1, -1) cannot be told from none stored.
    return rc ? QPoint(rc->left, rc->top) : QPoint(-1, -1);
}

CWatchedDlg& CMainWindowFixture::Open() {
    UiApp();
    // Expects no earlier window still open: the pointer is overwritten, and the destructor deletes
    // only the window it holds then.
    m_pDlg = new CWatchedDlg(ProgramFolder());
    m_pDlg->show();
    QCoreApplication::processEvents();
    return *m_pDlg;
}

CWatchedDlg& CMainWindowFixture::Open(const CutParamBlock& params) {
    StoreCutParams(params);
    return Open();
}

void CMainWindowFixture::Click(int nId) { QTest::mouseClick(Item(nId), Qt::LeftButton); }

bool CMainWindowFixture::Exit() {
    Click(IDC_EXIT);
    return IsGone();
}

bool CMainWindowFixture::IsGone() {
    // Asked for by type, because processEvents outside a running event loop leaves deferred
    // deletions waiting. The null receiver covers every object of this thread, not just the
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_pDlg.isNull();
}
