// SPDX-License-Identifier: MIT
// A run under a real X server and window manager: the window, covered and
// uncovered while the run holds the thread, is painted again before the run
// ends, as the run's own progress lets the server's events through.
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "WmDisplay.h"
#include "support/WavFixture.h"
#include "ui/Resources.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

constexpr int kSources = 60;

// What the X server shows where the window's client area is.
QImage ServerPixels(const QWidget& window) {
    const QPoint pt = window.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, pt.x(), pt.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(WmRun, AWindowUncoveredDuringARunIsPaintedAgainBeforeTheRunEnds) {
    SKIP_WITHOUT_WM_DISPLAY();
    CutParamBlock params;
    params.nLengthMin = 0;
    params.nLengthSec = 1;
    params.nFadeOutSec = 0;
    params.nTailBlankSec = 0;
    CMainWindowFixture window;
    CWatchedDlg* pDlg = &window.Open(params);
    ASSERT_TRUE(WaitUntilFramed(*pDlg));
    CTempDir wavs;
    QStringList sources;
    for (int i = 0; i < kSources; ++i) {
        const std::string strPath = wavs / ("s" + std::to_string(i) + ".wav");
        WriteBytes(strPath, MakeWav(1, 8000, 8, RampBytes(8000)));
        sources.append(QString::fromStdString(strPath));
    }
    pDlg->AddSourceFiles(sources);
    window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
    QCoreApplication::processEvents();

    // Another program's window, on top of ours without a frame of its own.
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    QPalette pal = cover.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 255));
    cover.setPalette(pal);
    cover.setGeometry(QRect(pDlg->mapToGlobal(QPoint(0, 0)), pDlg->size()));

    int nCall = 0, nUncoveredAt = 0, nPaintedAgainAt = 0;
    bool bComparable = false, bCovered = false;
    pDlg->m_onProgress = [&](CWatchedDlg& dlg) {
        ++nCall;
        if (nUncoveredAt == 0) {
            bComparable = ServerPixels(dlg) == Rendered(dlg);
            // Waiting for the cover lets events through: the test's doing,
            // before the part that counts.
            cover.show();
            bCovered = QTest::qWaitFor([&] { return ServerPixels(dlg) != Rendered(dlg); }, kWaitMs);
            cover.hide();
            nUncoveredAt = nCall;
            return;
        }
        // From here on only the run handles events.
        if (nPaintedAgainAt == 0 && ServerPixels(dlg) == Rendered(dlg))
            nPaintedAgainAt = nCall;
    };
    window.Item<QPushButton>(IDC_START)->click();
    pDlg->m_onProgress = nullptr;

    EXPECT_TRUE(bComparable) << "the server shows what the window paints";
    EXPECT_TRUE(bCovered);
    EXPECT_EQ(nUncoveredAt, 1);
    EXPECT_GT(nPaintedAgainAt, nUncoveredAt) << "still not painted when the run ended, " << nCall << " calls on";
    ASSERT_EQ(window.m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(window.m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
}

}  // namespace
