// SPDX-License-Identifier: MIT
// Zooming and scrolling the preview's waveform by hand, the wheel, + and -,
// Tab and the scroll bar's keys sent through the X server as a mouse and a
// keyboard send them, the part shown read back from what a screen reader
// hears of the picture.
#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "WmDisplay.h"
#include "WmKeys.h"
#include "support/WavFixture.h"
#include "ui/main/SnipDlg.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

constexpr uint32_t kRate = 8000;
constexpr int64_t kLengthMs = 10000;

// The part shown as the description tells it, in milliseconds; none for the whole source.
struct SShown {
    int64_t nFromMs, nToMs;
};
std::optional<SShown> Shown(const CPreviewDlg& preview) {
    static const QRegularExpression kShown(QStringLiteral("shown from (\\d+):(\\d\\d)\\.(\\d{3}) to (\\d+):(\\d\\d)\\.(\\d{3})$"));
    const QRegularExpressionMatch m = kShown.match(preview.PictureDescription());
    if (!m.hasMatch())
        return std::nullopt;
    auto Ms = [&m](int i) {
        return (m.captured(i).toLongLong() * 60 + m.captured(i + 1).toLongLong()) * 1000 + m.captured(i + 2).toLongLong();
    };
    return SShown{Ms(1), Ms(4)};
}

class WmZoomTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_WM_DISPLAY();
        SKIP_WITHOUT_WM_KEYS();
        Open();
        ASSERT_TRUE(WaitUntilFramed(*m_pDlg));
        WriteBytes(m_dir / "ten.wav", MakeWav(1, kRate, 16, RampBytes(2 * kRate * kLengthMs / 1000)));
        m_pDlg->AddSourceFiles({QString::fromStdString(m_dir / "ten.wav")});
        m_pDlg->m_lbSource->setCurrentRow(0);
        m_pDlg->OnPreview();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_pDlg->m_pPreviewDlg && m_pDlg->m_pPreviewDlg->isVisible(); }, kWaitMs));
        m_pPreview = m_pDlg->m_pPreviewDlg;
        ASSERT_TRUE(WaitUntilFramed(*m_pPreview));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pPreview->PictureDescription().isEmpty(); }, kWaitMs));
        m_pPreview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pPreview, kWaitMs));
    }

    CWavePicture& Picture() const { return m_pPreview->Picture(); }
    // The pointer over the picture at a share of its width.
    void PointAt(double dShare) {
        m_x = static_cast<int>(Picture().width() * dShare);
        MovePointer(Picture().mapToGlobal(QPoint(m_x, Picture().height() / 2)));
    }
    // What the picture shows after a step, once it has moved: the part shown and the time under the pointer.
    std::optional<SShown> After(const std::function<void()>& step) {
        const QString strBefore = m_pPreview->PictureDescription();
        step();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_pPreview->PictureDescription() != strBefore; }, kWaitMs))
            << "the picture never moved";
        return Shown(*m_pPreview);
    }
    int64_t MsUnderPointer() const { return static_cast<int64_t>(Picture().ByteAtX(m_x) * 1000 / (2 * kRate)); }

    CTempDir m_dir;
    CPreviewDlg* m_pPreview = nullptr;
    int m_x = 0;
};

TEST_F(WmZoomTest, TheWheelAndPlusAndMinusZoomAroundThePointerAndBackToTheWholeSource) {
    EXPECT_FALSE(Shown(*m_pPreview)) << "the whole source at first";
    PointAt(0.25);
    const int64_t nPointerMs = MsUnderPointer();
    struct SStep {
        const char* pszWhat;
        std::function<void()> send;
        int64_t nSpanMs;  // of the part shown; 0: the whole source
    } steps[] = {
        {"the wheel away from the user", [] { TurnWheel(1); }, kLengthMs / 2},
        {"+ on the keypad", [] { SendKey(XK_KP_Add); }, kLengthMs / 4},
        {"=, the + key unshifted", [] { SendKey(XK_equal); }, kLengthMs / 8},
        {"the wheel back", [] { TurnWheel(-1); }, kLengthMs / 4},
        {"-", [] { SendKey(XK_minus); }, kLengthMs / 2},
        {"- on the keypad", [] { SendKey(XK_KP_Subtract); }, 0},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        const std::optional<SShown> shown = After(step.send);
        ASSERT_EQ(shown.has_value(), step.nSpanMs != 0) << m_pPreview->PictureDescription().toStdString();
        if (!shown)
            continue;
        EXPECT_NEAR(shown->nToMs - shown->nFromMs, step.nSpanMs, 1);
        // The time under the pointer stays there, to a column of the whole picture.
        EXPECT_NEAR(MsUnderPointer(), nPointerMs, kLengthMs / Picture().width() + 1);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Picture().IsViewRead(); }, kWaitMs)) << "the part shown read again";
    }
}

TEST_F(WmZoomTest, TheWheelZoomsDownToAFewSamplesAndShiftWheelScrollsSideways) {
    PointAt(0.5);
    ASSERT_TRUE(After([] { TurnWheel(40); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Picture().Scale().Frames() == CWavePicture::kFewestFrames; }, kWaitMs))
        << Picture().Scale().Frames();
    // One more notch holds there.
    TurnWheel(1);
    QApplication::processEvents();
    EXPECT_EQ(Picture().Scale().Frames(), CWavePicture::kFewestFrames);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Picture().IsViewRead(); }, kWaitMs));

    // Out to 8 s, then sideways by a tenth of it a notch.
    TurnWheel(-13);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Picture().Scale().Frames() == CWavePicture::kFewestFrames << 13; }, kWaitMs))
        << Picture().Scale().Frames();
    QApplication::processEvents();
    const std::optional<SShown> zoomed = Shown(*m_pPreview);
    ASSERT_TRUE(zoomed);
    ASSERT_LT(zoomed->nFromMs, 2 * 8192 / 10) << "two notches earlier reach the start";
    const int64_t nSpanMs = zoomed->nToMs - zoomed->nFromMs;
    EXPECT_EQ(nSpanMs, 8192);
    const struct {
        const char* pszWhat;
        int nNotch;
        int64_t nMovedMs;
    } scrolls[] = {
        {"Shift and the wheel towards the user: later", -1, nSpanMs / 10},
        {"Shift and the wheel away: earlier", 1, -nSpanMs / 10},
        {"earlier again", 1, -nSpanMs / 10},
        {"earlier again, as far as the source's start", 1, 0},
    };
    int64_t nFromMs = zoomed->nFromMs;
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.pszWhat);
        const std::optional<SShown> shown = After([&] { TurnWheel(s.nNotch, {XK_Shift_L}); });
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->nFromMs - nFromMs, s.nMovedMs != 0 ? s.nMovedMs : -nFromMs, 1);
        EXPECT_NEAR(shown->nToMs - shown->nFromMs, nSpanMs, 1) << "the same zoom";
        nFromMs = shown->nFromMs;
    }
}

TEST_F(WmZoomTest, AClickOnTheScrollBarMovesTheViewByAPageOrByAStep) {
    PointAt(0.25);
    ASSERT_TRUE(After([] { TurnWheel(1); }));
    auto* pScroll = m_pPreview->findChild<QScrollBar*>();
    ASSERT_TRUE(pScroll);
    ASSERT_TRUE(pScroll->isEnabled());
    const struct {
        const char* pszWhat;
        double dAt;  // a share of the scroll bar's width
        int64_t nFromMs;
    } clicks[] = {
        {"the trough right of the slider: a page later, as far as the end", 0.9, kLengthMs / 2},
        {"the left arrow: a tenth of the view earlier", 0.0, kLengthMs / 2 - kLengthMs / 20},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.pszWhat);
        const int x = std::max(pScroll->height() / 2, static_cast<int>(pScroll->width() * c.dAt));
        const std::optional<SShown> shown = After([&] {
            MovePointer(pScroll->mapToGlobal(QPoint(x, pScroll->height() / 2)));
            PressLeftButton(true);
            PressLeftButton(false);
        });
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->nFromMs, c.nFromMs, 1);
        EXPECT_NEAR(shown->nToMs - shown->nFromMs, kLengthMs / 2, 1) << "the same zoom";
    }
}

// Where the keyboard stands in the preview: the focused widget and, on
// the picture, its chosen handle.
struct SFocus {
    QWidget* pWidget = nullptr;
    std::optional<ECutHandle> eHandle;
    bool operator!=(const SFocus& o) const { return pWidget != o.pWidget || eHandle != o.eHandle; }
};

TEST_F(WmZoomTest, WhileZoomedTabReachesTheScrollBarAfterTheHandlesAndItsKeysMoveTheView) {
    auto* pScroll = m_pPreview->findChild<QScrollBar*>();
    ASSERT_TRUE(pScroll);
    auto Focus = [this] {
        QWidget* pFocus = QApplication::focusWidget();
        return SFocus{pFocus, pFocus == &Picture() ? Picture().ChosenHandle() : std::nullopt};
    };
    // Tab once, and where it went.
    auto Tab = [&] {
        const SFocus before = Focus();
        SendKey(XK_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() != before; }, kWaitMs)) << "Tab went nowhere";
        return Focus();
    };
    // The whole source shown: from the picture's first handle to its last,
    // and on past it, but not to the scroll bar, which the zoom after the key
    // shows has had its turn.
    Picture().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Picture().hasFocus(); }, kWaitMs));
    for (int i = 1; i < static_cast<int>(kCutHandles); ++i)
        ASSERT_EQ(Tab().eHandle, static_cast<ECutHandle>(i));
    SendKey(XK_Tab);
    PointAt(0.25);
    const std::optional<SShown> zoomed = After([] { TurnWheel(1); });
    ASSERT_TRUE(zoomed);
    EXPECT_NE(Focus().pWidget, pScroll) << "with nothing to scroll";

    int nTabs = 0;
    while (Focus().pWidget != &Picture() || Focus().eHandle != ECutHandle::SegmentEnd) {
        ASSERT_LT(++nTabs, 12) << "Tab never reached the picture's last handle";
        Tab();
    }
    EXPECT_EQ(Tab().pWidget, pScroll) << "the scroll bar after the last handle";

    const struct {
        const char* pszWhat;
        unsigned long nKey;
        int64_t nFromMs;
    } keys[] = {
        {"Right: a tenth of the view later", XK_Right, zoomed->nFromMs + kLengthMs / 20},
        {"End: the source's end", XK_End, kLengthMs / 2},
        {"Left: a tenth earlier", XK_Left, kLengthMs / 2 - kLengthMs / 20},
        {"Home: the source's start", XK_Home, 0},
        {"Page Down: a page later", XK_Next, kLengthMs / 2},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.pszWhat);
        const std::optional<SShown> shown = After([&] { SendKey(k.nKey); });
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->nFromMs, k.nFromMs, 1);
        EXPECT_NEAR(shown->nToMs - shown->nFromMs, kLengthMs / 2, 1) << "the same zoom";
        EXPECT_TRUE(pScroll->hasFocus());
    }

    // Zoomed out to the whole source, nothing is left to scroll: the keys go
    // back to the picture.
    ASSERT_FALSE(After([] { SendKey(XK_minus); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Picture().hasFocus(); }, kWaitMs));
    EXPECT_FALSE(pScroll->isEnabled());
}

}  // namespace
