// SPDX-License-Identifier: MIT
// The readme viewer's place under a real window manager: its frame comes
// back where it was closed, run after run, also when the main window ended
// while the viewer was still open.
#include "ui/help/ReadmeDlg.h"
#include "ui/main/SnipDlg.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "WmDisplay.h"
#include "res/ResourceIds.h"
#include "support/WavFixture.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

class WmReadmeTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_WM_DISPLAY();
        WriteBytes(ProgramFolder() + "readmesnw.txt", {'r', 'e', 'a', 'd', '\n'});
        StoreSettings([](CSnipSettings& settings) { settings.SaveWindowPlacement(IDD_README, SRect{150, 90, 0, 0}); });
    }

    // The main window and the viewer, both framed by the window manager.
    CReadmeDlg& OpenViewerFramed() {
        Open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pDlg.data(), kWaitMs));
        m_pDlg->OnReadme();
        CReadmeDlg& viewer = *m_pDlg->m_pReadmeDlg;
        EXPECT_TRUE(WaitUntilFramed(viewer));
        return viewer;
    }
};

TEST_F(WmReadmeTest, TheViewersFrameComesBackWhereItWasClosed) {
    const std::function<void(CSnipDlg&, CReadmeDlg&)> ends[] = {
        [](CSnipDlg& dlg, CReadmeDlg& viewer) {  // the viewer first, then the program
            viewer.DestroyWindow();
            dlg.DestroyWindow();
        },
        [](CSnipDlg& dlg, CReadmeDlg&) { dlg.DestroyWindow(); },  // the program with the viewer open
        [](CSnipDlg& dlg, CReadmeDlg&) { delete &dlg; },
    };
    QPoint ptExpected(150, 90);
    for (size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE(i);
        CReadmeDlg& viewer = OpenViewerFramed();
        EXPECT_EQ(viewer.frameGeometry().topLeft(), ptExpected);
        EXPECT_GT(viewer.geometry().top(), ptExpected.y()) << "the title bar lies above the client area";
        ptExpected += QPoint(40, 30);
        viewer.move(ptExpected);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.frameGeometry().topLeft() == ptExpected; }, kWaitMs));
        ends[i](*m_pDlg, viewer);
        ASSERT_TRUE(IsGone());
        EXPECT_EQ(StoredCorner(IDD_README), ptExpected);
    }
}

}  // namespace
