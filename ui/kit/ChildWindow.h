// SPDX-License-Identifier: MIT
#pragma once
// The one child window of a kind that the main window keeps (the readme
// viewer, the preview): brought back while it is open, else made anew.

#include <QPointer>

#include <new>

enum class EChildWindow {
    Raised,    // it was open: shown again if minimized, and in front
    Made,      // there was none: a new one, not yet created or shown
    NoMemory,  // there was none, and no memory for one
};

template <typename TDlg>
EChildWindow RaiseOrMake(QPointer<TDlg>& pDlg) {
    if (pDlg) {
        if (pDlg->isMinimized())
            pDlg->showNormal();
        pDlg->raise();
        return EChildWindow::Raised;
    }
    try {
        pDlg = new TDlg();
    } catch (const std::bad_alloc&) {
        return EChildWindow::NoMemory;
    }
    return EChildWindow::Made;
}
