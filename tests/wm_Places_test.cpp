// SPDX-License-Identifier: MIT
// The main window's place under a real window manager, where the frame and
// its title bar exist: restored to the stored frame, stored as the frame,
// never drifting from run to run, saved while minimized, centred when none;
// the preview opened beside it, wholly inside the work area.
#include "ui/main/SnipDlg.h"

#include <QFile>
#include <QListWidget>
#include <QGuiApplication>
#include <QtEndian>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "WmDisplay.h"
#include "support/WavFixture.h"
#include "ui/preview/PreviewDlg.h"
#include "res/ResourceIds.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

class WmPlacesTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { SKIP_WITHOUT_WM_DISPLAY(); }

    void StorePlace(const SRect& rc) {
        StoreSettings([&rc](CSnipSettings& settings) { settings.SaveWindowPlacement(IDD_MAIN, rc); });
    }
    // The main window's rectangle as the file holds it: four little-endian
    // 32-bit values from byte 4.
    SRect StoredRect() const {
        QFile file(QString::fromStdString(CSnipSettings(ProgramFolder()).GetSettingsPath()));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        int32_t an[4] = {};
        if (bytes.size() >= 20)
            std::memcpy(an, bytes.constData() + 4, sizeof an);
        return SRect{qFromLittleEndian(an[0]), qFromLittleEndian(an[1]), qFromLittleEndian(an[2]),
                     qFromLittleEndian(an[3])};
    }

    // Opens the window and waits until the window manager has framed it.
    CSnipDlg& OpenFramed() {
        Open();
        EXPECT_TRUE(WaitUntilFramed(*m_pDlg));
        m_frameSize = m_pDlg->frameGeometry().size();
        return *m_pDlg;
    }
    void Close() {
        m_pDlg->DestroyWindow();
        ASSERT_TRUE(IsGone());
    }

    QSize m_frameSize;
};

TEST_F(WmPlacesTest, TheStoredFrameComesBackAndIsStoredAgainUnchanged) {
    StorePlace(SRect{100, 120, 300, 400});
    for (int nRun = 0; nRun < 3; ++nRun) {
        SCOPED_TRACE(nRun);
        CSnipDlg& dlg = OpenFramed();
        EXPECT_EQ(dlg.frameGeometry().topLeft(), QPoint(100, 120));
        EXPECT_GT(dlg.geometry().top(), 120) << "the title bar lies above the client area";
        Close();
        const SRect rc = StoredRect();
        EXPECT_EQ(rc.left, 100);
        EXPECT_EQ(rc.top, 120);
        EXPECT_EQ(rc.right - rc.left, m_frameSize.width());
        EXPECT_EQ(rc.bottom - rc.top, m_frameSize.height()) << "the frame, title bar included";
    }
}

TEST_F(WmPlacesTest, AFrameBeyondTheScreensCornerIsPulledBackWholeTitleBarIncluded) {
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    StorePlace(SRect{rcScreen.right() - 10, rcScreen.bottom() - 10, 0, 0});
    for (int nRun = 0; nRun < 2; ++nRun) {
        SCOPED_TRACE(nRun);
        CSnipDlg& dlg = OpenFramed();
        EXPECT_EQ(dlg.frameGeometry().bottomRight(), rcScreen.bottomRight());
        Close();
    }
}

TEST_F(WmPlacesTest, AMinimizedWindowStoresWhereItStandsWhenRestored) {
    StorePlace(SRect{100, 120, 0, 0});
    CSnipDlg& dlg = OpenFramed();
    dlg.move(240, 180);
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg.frameGeometry().topLeft() == QPoint(240, 180); }, kWaitMs));
    dlg.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg.windowHandle()->windowState() == Qt::WindowMinimized; }, kWaitMs));
    Close();
    EXPECT_EQ(StoredCorner(IDD_MAIN), QPoint(240, 180));
}

TEST_F(WmPlacesTest, WithNoPlaceTheFrameIsCentredOnTheScreen) {
    StorePlace(SRect{});
    CSnipDlg& dlg = OpenFramed();
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    const QRect rcFrame = dlg.frameGeometry();
    EXPECT_LE(std::abs(rcFrame.center().x() - rcScreen.center().x()), 1) << rcFrame.x() << "," << rcFrame.y();
    EXPECT_LE(std::abs(rcFrame.center().y() - rcScreen.center().y()), 1) << rcFrame.x() << "," << rcFrame.y();
}

// This screen has room for the preview on neither side of the main window.
TEST_F(WmPlacesTest, ThePreviewOpensBesideTheWindowWhollyInsideTheWorkArea) {
    CTempDir wavs;
    WriteBytes(wavs / "a.wav", MakeWav(1, 8000, 16, RampBytes(8000)));
    const QRect rcWork = QGuiApplication::primaryScreen()->availableGeometry();
    struct SCase {
        const char* pszName;
        SRect rcMain;         // the main window's stored place
        QRect rcPreviewPlace; // where the last preview closed; none when null
        bool bBesideTheTop;   // its top where the main window's is
    };
    const SCase cases[] = {
        {"the main window at the left", SRect{1, 1, 0, 0}, QRect(), true},
        {"the main window at the right", SRect{rcWork.right(), 100, 0, 0}, QRect(), true},
        {"the main window at the bottom right", SRect{rcWork.right(), rcWork.bottom(), 0, 0}, QRect(), false},
        {"the last place beyond the screen", SRect{1, 1, 0, 0}, QRect(rcWork.right() - 20, rcWork.bottom() - 20, 10, 10),
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        StorePlace(c.rcMain);
        CSnipDlg& dlg = OpenFramed();
        dlg.AddSourceFiles({QString::fromStdString(wavs / "a.wav")});
        dlg.m_lbSource->setCurrentRow(0);
        dlg.m_rcPreviewPlace = c.rcPreviewPlace;
        dlg.OnPreview();
        ASSERT_TRUE(dlg.m_pPreviewDlg);
        CPreviewDlg& preview = *dlg.m_pPreviewDlg;
        ASSERT_TRUE(WaitUntilFramed(preview));
        // The window manager may move it once more as it frames it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rcWork.contains(preview.frameGeometry()); }, kWaitMs))
            << preview.frameGeometry().x() << "," << preview.frameGeometry().y() << " "
            << preview.frameGeometry().width() << "x" << preview.frameGeometry().height();
        if (c.bBesideTheTop) {
            EXPECT_EQ(preview.frameGeometry().top(), dlg.frameGeometry().top());
        }
        Close();
    }
}

}  // namespace
