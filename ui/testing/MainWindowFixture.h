// SPDX-License-Identifier: MIT
#pragma once
// The main window as its tests open it: in an empty program folder of its
// own (bin/ in a temporary folder), over the settings an earlier run would have left there, with its
// modal things answered by a script and its controls found by their ids.
// Test code: the program does not link it. It opens no window before Open,
// so that a test may still skip where there is no display.

#include <QPoint>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "settings/CutParams.h"
#include "settings/SnipSettings.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/testing/ScriptedModalSeam.h"
#include "ui/testing/WatchedDlg.h"

class CMainWindowFixture {
public:
    CMainWindowFixture();
    // A window still open is deleted, and so ends as the program's end does.
    ~CMainWindowFixture();
    CMainWindowFixture(const CMainWindowFixture&) = delete;
    CMainWindowFixture& operator=(const CMainWindowFixture&) = delete;

    // The program folder, ending in '/'.
    std::string ProgramFolder() const;

    // Settings as an earlier run left them: the file is written when store
    // returns. A window still open would write its own over them when it goes.
    void StoreSettings(const std::function<void(CSnipSettings&)>& store);
    void StoreCutParams(const CutParamBlock& params);
    CutParamBlock StoredCutParams() const;
    // The top-left corner of dialog nDialogId's stored frame, as the program
    // reads it back onto a desktop larger than any stored place; (-1, -1)
    // when none is stored.
    QPoint StoredCorner(int nDialogId) const;

    // A new main window, shown, with what was pending handled; the second
    // form stores the times first.
    CWatchedDlg& Open();
    CWatchedDlg& Open(const CutParamBlock& params);

    QWidget* Item(int nId) const { return GetDlgItem(m_pDlg.data(), nId); }
    template <class T>
    T* Item(int nId) const {
        return GetDlgItemAs<T>(m_pDlg.data(), nId);
    }
    // A left click in the middle of control nId.
    void Click(int nId);
    // Ends the window as its Exit button does; true once it is gone, the
    // settings file written.
    bool Exit();
    // Deletes what waits to be deleted; true when the window is gone.
    bool IsGone();

    CScriptedModalSeam m_seam;
    QPointer<CWatchedDlg> m_pDlg;

private:
    QTemporaryDir m_root;  // the program folder is its bin/
    CModalSeamScope m_seamInUse{m_seam};
};
