// SPDX-License-Identifier: MIT
#pragma once
// The main window, watched each time it is told to show the run's progress:
// for the window's tests and for the pictures taken during a run.

#include <functional>

#include "ui/SnipDlg.h"

class CWatchedDlg : public CSnipDlg {
public:
    using CSnipDlg::CSnipDlg;
    std::function<void(CWatchedDlg&)> m_onProgress;

    void UpdateProgress() override {
        CSnipDlg::UpdateProgress();
        if (m_onProgress)
            m_onProgress(*this);
    }
};
