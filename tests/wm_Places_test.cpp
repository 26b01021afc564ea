// SPDX-License-Identifier: MIT
// The main window's place under a real window manager, where the frame and
// its title bar exist: restored to the stored frame, stored as the frame,
// never drifting from run to run, saved while minimized, centred when none.
#include "ui/SnipDlg.h"

#include <QFile>
#include <QGuiApplication>
#include <QtEndian>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "WmDisplay.h"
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

}  // namespace
