// SPDX-License-Identifier: MIT
#pragma once
// The main window offscreen with its modal things answered by a script, a
// program folder holding settings of the test's choosing, and a look at what
// the window shows on screen.

#include "ui/ScriptedModalSeam.h"
#include "ui/SnipDlg.h"

#include "QtPrint.h"
#include "UiApp.h"
#include "WatchedDlg.h"
#include "support/WavFixture.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SnipDlgFixture : public ::testing::Test {
protected:
    void TearDown() override { delete m_pDlg.data(); }

    std::string ProgramFolder() const { return m_programDir.path().toStdString() + "/"; }

    // Opens the window as after an earlier start that left these times.
    CWatchedDlg& Open(const CutParamBlock& params = CutParamBlock()) {
        {
            CSnipSettings settings(ProgramFolder());
            settings.SetCutParams(params);
        }
        m_pDlg = new CWatchedDlg(ProgramFolder());
        m_pDlg->show();
        QCoreApplication::processEvents();
        return *m_pDlg;
    }

    // What the screen shows of the window within rc, and what painting the
    // window afresh would show there.
    QImage OnScreen(const QRect& rc) const {
        return m_pDlg->screen()->grabWindow(m_pDlg->winId(), rc.x(), rc.y(), rc.width(), rc.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Painted(const QRect& rc) const { return m_pDlg->grab(rc).toImage().convertToFormat(QImage::Format_RGB32); }

    QApplication& m_app = UiApp();
    QTemporaryDir m_programDir;
    CTempDir m_wavs;  // the sources and what is cut from them
    CScriptedModalSeam m_seam;
    CModalSeamScope m_seamInUse{m_seam};
    QPointer<CWatchedDlg> m_pDlg;
};
