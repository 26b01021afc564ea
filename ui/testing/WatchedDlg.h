// SPDX-License-Identifier: MIT
#pragma once
// The main window, watched each time it is told to show the run's progress:
// for the window's tests and for the pictures taken during a run.

#include <cstdint>
#include <functional>

#include "ui/main/SnipDlg.h"

class CWatchedDlg : public CSnipDlg {
public:
    using CSnipDlg::CSnipDlg;
    std::function<void(CWatchedDlg&)> m_onProgress;

    void UpdateProgress() override {
        CSnipDlg::UpdateProgress();
        if (m_onProgress)
            m_onProgress(*this);
    }

    // A run clock on which every look is a pump's time after the last: a
    // run handles pending events at every pause and paints every change of
    // the bar as it comes, however fast the files go.
    void PumpAtEveryPause() {
        SetRunClock([nNowMs = int64_t(0)]() mutable { return nNowMs += CRunGuard::kEventsEveryMs; });
    }
};
