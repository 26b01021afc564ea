// SPDX-License-Identifier: MIT
// The preview's play from the keyboard and the mouse, sent through the X
// server by XTest, into a sound server of the test's own: Space plays
// and stops, Escape stops a play and leaves every window open, and only
// Escape with nothing playing closes the preview, as it did before; a click
// inside the segment plays from there.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

#include "QtPrint.h"
#include "WmDisplay.h"
#include "WmKeys.h"
#include "res/ResourceIds.h"
#include "support/WavFixture.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/PulseServer.h"

namespace {

TEST(WmPlayTest, SpacePlaysAndStopsEscapeStopsWithoutClosingAndAClickPlaysFromThere) {
    SKIP_WITHOUT_WM_DISPLAY();
    SKIP_WITHOUT_WM_KEYS();
    CPulseServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << server.WhyNot();
    server.UseInThisProcess();
    CTempDir wavs;
    Bytes data;
    std::mt19937 gen(35);
    for (int i = 0; i < 2 * 44100 * 20; ++i)  // 20 s: no play ends on its own here
        PutLe16(data, gen() & 0x3FFF);
    WriteBytes(wavs / "noise.wav", MakeWav(2, 44100, 16, data));

    CMainWindowFixture fixture;
    CWatchedDlg& dlg = fixture.Open(CutParamBlock{0, 1, 0, 0, 15, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_TRUE(WaitUntilFramed(dlg));
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, kWaitMs));
    dlg.AddSourceFiles({QString::fromStdString(wavs / "noise.wav")});
    dlg.m_lbSource->setCurrentRow(0);
    dlg.m_lbSource->setFocus(Qt::OtherFocusReason);
    SendKey(XK_space);  // opens the preview
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_pPreviewDlg && dlg.m_pPreviewDlg->isVisible(); }, kWaitMs));
    CPreviewDlg& preview = *dlg.m_pPreviewDlg;
    ASSERT_TRUE(WaitUntilFramed(preview));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.IsBusy(); }, kWaitMs));
    auto* pPlay = GetDlgItemAs<QPushButton>(&preview, IDC_PREVIEW_PLAY);
    ASSERT_TRUE(pPlay->isEnabled()) << pPlay->toolTip().toStdString();
    SendKey(XK_F6);  // to the preview
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &preview; }, kWaitMs));

    // The button, clicked through the server, plays and stops.
    EXPECT_TRUE(ClickLeftAt(pPlay->mapToGlobal(pPlay->rect().center())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.IsPlaying(); }, kWaitMs));
    EXPECT_EQ(pPlay->text(), "&stop");
    EXPECT_TRUE(ClickLeftAt(pPlay->mapToGlobal(pPlay->rect().center())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, kWaitMs));
    EXPECT_EQ(pPlay->text(), "&play");

    SendKey(XK_space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.IsPlaying(); }, kWaitMs));
    EXPECT_EQ(pPlay->text(), "&stop");
    SendKey(XK_space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, kWaitMs));
    EXPECT_EQ(pPlay->text(), "&play");

    SendKey(XK_space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.IsPlaying(); }, kWaitMs));
    SendKey(XK_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, kWaitMs));
    // A close would have come with the same key: the preview would be hidden now.
    ASSERT_TRUE(dlg.m_pPreviewDlg);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(dlg.isVisible());

    // A click inside the segment plays from there: 8 s into the source, 7 s
    // into the new file; one past its end plays nothing.
    auto* pPicture = preview.findChild<CWavePicture*>();
    ASSERT_TRUE(pPicture);
    auto click = [&](uint64_t nSeconds) {
        const int x = static_cast<int>(pPicture->XOfByte(nSeconds * 44100 * 4)) + 1;
        EXPECT_TRUE(ClickLeftAt(pPicture->mapToGlobal(QPoint(x, pPicture->height() / 3))));
    };
    click(18);
    EXPECT_FALSE(preview.IsPlaying());
    click(8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.IsPlaying(); }, kWaitMs));
    const auto* pPlayed = GetDlgItemAs<QLabel>(&preview, IDC_PREVIEW_PLAYED);
    EXPECT_TRUE(pPlayed->text().startsWith("0:07.")) << pPlayed->text().toStdString();
    EXPECT_TRUE(pPlayed->text().endsWith(" of 0:15.000")) << pPlayed->text().toStdString();
    SendKey(XK_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, kWaitMs));

    // With nothing playing, Escape ends the preview as before.
    SendKey(XK_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.m_pPreviewDlg; }, kWaitMs));
    EXPECT_TRUE(dlg.isVisible());
}

}  // namespace
