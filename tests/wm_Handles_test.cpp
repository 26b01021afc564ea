// SPDX-License-Identifier: MIT
// The cut's handles on the preview's picture, by a hand's input through the
// X server: each handle dragged sets its one time by the step rule, or is
// refused by it; a drag inside the segment moves "from", a click does not;
// Tab chooses a handle and the arrows move it, into a zoomed view where it
// lay outside it. What changed is read back from the main window's up-down
// controls and texts.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "QtPrint.h"
#include "WmDisplay.h"
#include "WmKeys.h"
#include "res/ResourceIds.h"
#include "support/CutTimesPrint.h"
#include "support/WavFixture.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

// The fourteen up-down controls in the order of the settings block.
constexpr int kUnitIds[] = {IDC_FROM_MIN,       IDC_FROM_SEC,      IDC_FROM_MS,       IDC_LENGTH_MIN,
                            IDC_LENGTH_SEC,     IDC_LENGTH_MS,     IDC_HEAD_BLANK_SEC, IDC_HEAD_BLANK_MS,
                            IDC_FADE_IN_SEC,    IDC_FADE_IN_MS,    IDC_FADE_OUT_SEC,  IDC_FADE_OUT_MS,
                            IDC_TAIL_BLANK_SEC, IDC_TAIL_BLANK_MS};

// A source of 8-bit mono at 1000 Hz: one byte, one frame, one millisecond.
constexpr uint32_t kRate = 1000;

CutParamBlock Params(const SCutTimes& t) {
    CutParamBlock p;
    auto put = [&p](size_t nMin, size_t nSec, size_t nMs, uint32_t dwMs) {
        if (nMin != nSec)
            p.*kCutParamFields[nMin] = static_cast<int32_t>(dwMs / 60000);
        p.*kCutParamFields[nSec] = static_cast<int32_t>(nMin != nSec ? dwMs / 1000 % 60 : dwMs / 1000);
        p.*kCutParamFields[nMs] = static_cast<int32_t>(dwMs % 1000);
    };
    put(0, 1, 2, t.dwFrom);
    put(3, 4, 5, t.dwLength);
    put(6, 6, 7, t.dwHeadBlank);
    put(8, 8, 9, t.dwFadeIn);
    put(10, 10, 11, t.dwFadeOut);
    put(12, 12, 13, t.dwTailBlank);
    return p;
}

class WmHandlesTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_WM_DISPLAY();
        SKIP_WITHOUT_WM_KEYS();
    }

    // The main window with these times and the preview of a source of
    // nSeconds, its summary in, both windows framed on the screen.
    CWavePicture& OpenPreview(const SCutTimes& times, uint32_t nSeconds) {
        Open(Params(times));
        EXPECT_TRUE(WaitUntilFramed(*m_pDlg));
        const std::string src = m_wavs / "take.wav";
        WriteBytes(src, MakeWav(1, kRate, 8, RampBytes(size_t{nSeconds} * kRate)));
        m_pDlg->AddSourceFiles({QString::fromStdString(src)});
        m_pDlg->m_lbSource->setCurrentRow(0);
        m_pDlg->OnPreview();
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        EXPECT_TRUE(pPreview);
        EXPECT_TRUE(WaitUntilFramed(*pPreview));
        EXPECT_TRUE(QTest::qWaitFor([pPreview] { return !pPreview->IsBusy(); }, kWaitMs));
        auto* pPicture = pPreview->findChild<CWavePicture*>();
        EXPECT_TRUE(pPicture && pPicture->HasHandles());
        return *pPicture;
    }

    // The times as the main window's up-down controls show them.
    SCutTimes ShownTimes() const {
        CutParamBlock params;
        for (size_t i = 0; i < std::size(kUnitIds); ++i)
            params.*kCutParamFields[i] = Item<CSpinButtonCtrl>(kUnitIds[i])->GetPos();
        return ComputeCutTimes(params);
    }

    // Presses the left button at ptFrom, moves to ptTo in a few steps and
    // lets go; returns once the window has taken the release.
    static void Drag(const QPoint& ptFrom, const QPoint& ptTo) {
        MovePointer(ptFrom);
        EXPECT_TRUE(PressLeftButtonSeen(true));
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i)
            MovePointer(ptFrom + (ptTo - ptFrom) * i / kSteps);
        EXPECT_TRUE(PressLeftButtonSeen(false));
    }

    // The wheel turned nNotches away on the fade-in's end of a picture of
    // nSourceMs, and the view zoomed in around it by as many halves.
    static void ZoomOnFadeInEnd(CWavePicture& picture, int nNotches, int64_t nSourceMs) {
        picture.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picture.window(), kWaitMs));
        MovePointer(picture.mapToGlobal(QPoint(picture.HandleX(ECutHandle::FadeInEnd), picture.height() / 2)));
        TurnWheel(nNotches);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return picture.MsAtX(picture.width()) - picture.MsAtX(0) <= (nSourceMs >> nNotches) + 1; }, kWaitMs))
            << "zoomed in";
    }

    CTempDir m_wavs;
};

// On the screen, where the picture shows ms of the source, at the height
// of y (in the picture).
QPoint ScreenPointAt(const CWavePicture& picture, int64_t nMs, int y) {
    const int x = static_cast<int>(picture.XOfByte(static_cast<uint64_t>(nMs) * kRate / 1000));
    return picture.mapToGlobal(QPoint(x, y));
}
QPoint GripOnScreen(const CWavePicture& picture, ECutHandle eHandle) {
    return picture.mapToGlobal(picture.HandleGrip(eHandle).center());
}

// The handle taken by its grip lands where it is let go, by its one time;
// a place the step rule refuses leaves every time as it was.
TEST_F(WmHandlesTest, ADraggedHandleSetsItsOneTimeByTheStepRule) {
    // from 0:01, 1:05 long, zones 0.5, 1, 1 and 0.5 s; the source 70 s.
    const SCutTimes start{1000, 65000, 500, 1000, 1000, 500};
    CWavePicture& picture = OpenPreview(start, 70);
    ASSERT_EQ(ShownTimes(), start);

    struct SDrag {
        const char* pszWhat;
        ECutHandle eHandle;
        int64_t nToMs;  // where it is let go; past the source's end: off the picture to the right
        bool bTaken;
    };
    const SDrag drags[] = {
        {"a head blank of 63 s: past its seconds' range", ECutHandle::HeadBlankEnd, 64000, false},
        {"a length of 2 s, shorter than the zones", ECutHandle::SegmentEnd, 3000, false},
        {"the fade-out from 0:50", ECutHandle::FadeOutStart, 50000, true},
        {"from 0:05, the zones and the end going along", ECutHandle::SegmentStart, 5000, true},
        {"the head blank to 0:09", ECutHandle::HeadBlankEnd, 9000, true},
        {"the fade-in to 0:20", ECutHandle::FadeInEnd, 20000, true},
        {"the tail blank from 1:05", ECutHandle::TailBlankStart, 65000, true},
        {"the end past the source's end: at its end", ECutHandle::SegmentEnd, 90000, true},
        {"from back to the source's start", ECutHandle::SegmentStart, -5000, true},
    };
    for (const SDrag& drag : drags) {
        SCOPED_TRACE(drag.pszWhat);
        const SCutTimes before = ShownTimes();
        const QPoint ptGrip = GripOnScreen(picture, drag.eHandle);
        QPoint ptTo = ScreenPointAt(picture, drag.nToMs, picture.HandleGrip(drag.eHandle).center().y());
        if (drag.nToMs >= 70000)
            ptTo.setX(picture.mapToGlobal(QPoint(picture.width() + 40, 0)).x());
        else if (drag.nToMs < 0)
            ptTo.setX(picture.mapToGlobal(QPoint(-40, 0)).x());
        Drag(ptGrip, ptTo);
        const SCutTimes after = ShownTimes();
        if (!drag.bTaken) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Where the pointer was let go, in the source's ms, held to the source.
        const int64_t nWantedMs = drag.nToMs >= 70000 ? 70000
                                  : drag.nToMs < 0    ? 0
                                                      : picture.MsAtX(picture.mapFromGlobal(ptTo).x());
        EXPECT_EQ(HandleMs(after, drag.eHandle), nWantedMs);
        // The one time of the handle changed, the others stayed.
        for (ECutTime eTime : {ECutTime::From, ECutTime::Length, ECutTime::HeadBlank, ECutTime::FadeIn,
                               ECutTime::FadeOut, ECutTime::TailBlank}) {
            if (eTime != TimeOfHandle(drag.eHandle)) {
                EXPECT_EQ(TimeValue(after, eTime), TimeValue(before, eTime)) << static_cast<int>(eTime);
            }
        }
        // The preview shows what the window holds.
        EXPECT_EQ(picture.CutTimes(), after);
    }
    EXPECT_EQ(Item<QLabel>(IDC_FROM_TEXT)->text(), QString::fromUtf8("0 分 0 秒 0 ﾐﾘ秒"));
}

// Pressed inside the segment and dragged, the segment moves as a whole;
// pressed and let go where it was, it is a click, which moves nothing.
TEST_F(WmHandlesTest, ADragInsideTheSegmentMovesFromAndAClickMovesNothing) {
    const SCutTimes start{10000, 20000, 0, 2000, 2000, 0};
    CWavePicture& picture = OpenPreview(start, 60);
    QSignalSpy clicks(&picture, &CWavePicture::Clicked);
    const int y = picture.height() / 2;

    const QPoint ptInside = ScreenPointAt(picture, 20000, y);
    Drag(ptInside, ptInside);
    EXPECT_EQ(ShownTimes(), start);
    EXPECT_EQ(clicks.count(), 1);

    // A move shorter than a drag is still a click.
    Drag(ptInside, ptInside + QPoint(CWavePicture::kDragPixels - 2, 0));
    EXPECT_EQ(ShownTimes(), start);
    EXPECT_EQ(clicks.count(), 2);

    const QPoint ptTo = ptInside + QPoint(-60, 0);
    Drag(ptInside, ptTo);
    SCutTimes moved = start;
    moved.dwFrom = static_cast<uint32_t>(start.dwFrom + picture.MsAtX(picture.mapFromGlobal(ptTo).x()) -
                                         picture.MsAtX(picture.mapFromGlobal(ptInside).x()));
    EXPECT_LT(moved.dwFrom, start.dwFrom);
    EXPECT_EQ(ShownTimes(), moved);
    EXPECT_EQ(clicks.count(), 2) << "a drag is no click";
}

// In the preview, Tab goes from handle to handle and the arrows move the
// chosen one by a millisecond, with Shift by a second, and the page keys by
// the largest unit of its time, by the step rule.
TEST_F(WmHandlesTest, TabChoosesAHandleAndTheArrowsMoveIt) {
    const SCutTimes start{1000, 10000, 500, 1000, 1000, 500};
    CWavePicture& picture = OpenPreview(start, 20);
    // F6 goes to the preview, whose focus is its picture, the first handle chosen.
    m_pDlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg, kWaitMs));
    SendKey(XK_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.hasFocus(); }, kWaitMs));
    EXPECT_EQ(picture.ChosenHandle(), ECutHandle::SegmentStart);

    struct SKey {
        const char* pszKey;
        unsigned long nKeysym;
        std::vector<unsigned long> modifiers;
        ECutHandle eChosen;
        SCutTimes expected;  // {from, length, head blank, fade-in, fade-out, tail blank}
    };
    const SKey keys[] = {
        {"Right", XK_Right, {}, ECutHandle::SegmentStart, {1001, 10000, 500, 1000, 1000, 500}},
        {"Shift+Right", XK_Right, {XK_Shift_L}, ECutHandle::SegmentStart, {2001, 10000, 500, 1000, 1000, 500}},
        {"Left", XK_Left, {}, ECutHandle::SegmentStart, {2000, 10000, 500, 1000, 1000, 500}},
        {"Tab", XK_Tab, {}, ECutHandle::HeadBlankEnd, {2000, 10000, 500, 1000, 1000, 500}},
        {"Shift+Left: a head blank below 0, refused", XK_Left, {XK_Shift_L}, ECutHandle::HeadBlankEnd,
         {2000, 10000, 500, 1000, 1000, 500}},
        {"Up", XK_Up, {}, ECutHandle::HeadBlankEnd, {2000, 10000, 501, 1000, 1000, 500}},
        {"Tab", XK_Tab, {}, ECutHandle::FadeInEnd, {2000, 10000, 501, 1000, 1000, 500}},
        {"Shift+Right", XK_Right, {XK_Shift_L}, ECutHandle::FadeInEnd, {2000, 10000, 501, 2000, 1000, 500}},
        {"Tab", XK_Tab, {}, ECutHandle::FadeOutStart, {2000, 10000, 501, 2000, 1000, 500}},
        {"Right: a shorter fade-out, 0:00.999", XK_Right, {}, ECutHandle::FadeOutStart,
         {2000, 10000, 501, 2000, 999, 500}},
        {"Tab", XK_Tab, {}, ECutHandle::TailBlankStart, {2000, 10000, 501, 2000, 999, 500}},
        {"Down: a longer tail blank", XK_Down, {}, ECutHandle::TailBlankStart, {2000, 10000, 501, 2000, 999, 501}},
        {"Tab", XK_Tab, {}, ECutHandle::SegmentEnd, {2000, 10000, 501, 2000, 999, 501}},
        {"Shift+Left", XK_Left, {XK_Shift_L}, ECutHandle::SegmentEnd, {2000, 9000, 501, 2000, 999, 501}},
        {"Page Up: a minute longer", XK_Page_Up, {}, ECutHandle::SegmentEnd, {2000, 69000, 501, 2000, 999, 501}},
        {"Page Down", XK_Page_Down, {}, ECutHandle::SegmentEnd, {2000, 9000, 501, 2000, 999, 501}},
        {"Shift+Tab", XK_Tab, {XK_Shift_L}, ECutHandle::TailBlankStart, {2000, 9000, 501, 2000, 999, 501}},
        {"Right", XK_Right, {}, ECutHandle::TailBlankStart, {2000, 9000, 501, 2000, 999, 500}},
        {"Page Down: a tail blank a second longer", XK_Page_Down, {}, ECutHandle::TailBlankStart,
         {2000, 9000, 501, 2000, 999, 1500}},
    };
    for (const SKey& key : keys) {
        SCOPED_TRACE(key.pszKey);
        SendKey(key.nKeysym, key.modifiers);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return picture.ChosenHandle() == key.eChosen && ShownTimes() == key.expected; }, kWaitMs))
            << ::testing::PrintToString(ShownTimes());
        EXPECT_TRUE(picture.hasFocus());
    }
    EXPECT_EQ(Item<QLabel>(IDC_FADE_OUT_TEXT)->text(), QString::fromUtf8("0 秒 999 ﾐﾘ秒"));
    EXPECT_EQ(picture.CutTimes(), ShownTimes());
}

// Zoomed in around a handle, the handles stand where the view shows their
// places, and one dragged lands where it is let go; one whose place lies
// past the view is held at its edge and can be taken there.
TEST_F(WmHandlesTest, InAZoomedViewAHandleLandsWhereItIsLetGo) {
    const SCutTimes start{10000, 20000, 1000, 2000, 2000, 1000};
    CWavePicture& picture = OpenPreview(start, 60);
    // Three notches of the wheel on the fade-in's end: an eighth of the source shown around it.
    ASSERT_NO_FATAL_FAILURE(ZoomOnFadeInEnd(picture, 3, 60000));

    struct SDrag {
        const char* pszWhat;
        ECutHandle eHandle;
        int nPixels;  // to the right
    };
    const SDrag drags[] = {
        {"the fade-in's end, in the view", ECutHandle::FadeInEnd, 60},
        {"the segment's end, past the view and held at its right edge", ECutHandle::SegmentEnd, -50},
    };
    for (const SDrag& drag : drags) {
        SCOPED_TRACE(drag.pszWhat);
        const SCutTimes before = ShownTimes();
        const QPoint ptGrip = GripOnScreen(picture, drag.eHandle);
        const QPoint ptTo = ptGrip + QPoint(drag.nPixels, 0);
        Drag(ptGrip, ptTo);
        const SCutTimes after = ShownTimes();
        EXPECT_NE(after, before);
        EXPECT_EQ(HandleMs(after, drag.eHandle), picture.MsAtX(picture.mapFromGlobal(ptTo).x()));
        EXPECT_EQ(picture.CutTimes(), after);
    }
}

// Zoomed in, a handle chosen with Tab or moved by a key where the view does
// not show it is brought into view, the zoom kept; one in view moves no view.
TEST_F(WmHandlesTest, AHandleTheKeyboardChoosesOrMovesIsBroughtIntoView) {
    const SCutTimes start{10000, 20000, 1000, 2000, 2000, 1000};
    CWavePicture& picture = OpenPreview(start, 60);
    // Four notches on the fade-in's end (0:13): a sixteenth of the source, 3.75 s, around it.
    ASSERT_NO_FATAL_FAILURE(ZoomOnFadeInEnd(picture, 4, 60000));
    const int64_t nShownMs = picture.MsAtX(picture.width()) - picture.MsAtX(0);
    auto shows = [&picture](ECutHandle eHandle) {
        const double x = picture.XOfByte(static_cast<uint64_t>(HandleMs(picture.CutTimes(), eHandle)) * kRate / 1000);
        return x >= 0 && x <= picture.width();
    };
    // The preview's focus is its picture, the segment's start chosen where
    // it is, out of view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.hasFocus(); }, kWaitMs));
    ASSERT_EQ(picture.ChosenHandle(), ECutHandle::SegmentStart);
    ASSERT_FALSE(shows(ECutHandle::SegmentStart));

    struct SKey {
        const char* pszKey;
        unsigned long nKeysym;
        std::vector<unsigned long> modifiers;
        ECutHandle eChosen;
    };
    const SKey keys[] = {
        {"Right: from 0:10.001, brought into view", XK_Right, {}, ECutHandle::SegmentStart},
        {"Tab to the head blank's end, 0:11.001, in view", XK_Tab, {}, ECutHandle::HeadBlankEnd},
        {"Tab to the fade-in's end, 0:13.001", XK_Tab, {}, ECutHandle::FadeInEnd},
        {"Tab to the fade-out's start, 0:27.001", XK_Tab, {}, ECutHandle::FadeOutStart},
        {"Left on it, in view", XK_Left, {}, ECutHandle::FadeOutStart},
        {"Shift+Tab back to the fade-in's end", XK_Tab, {XK_Shift_L}, ECutHandle::FadeInEnd},
    };
    for (const SKey& key : keys) {
        SCOPED_TRACE(key.pszKey);
        const int64_t nFirstBefore = picture.MsAtX(0);
        const bool bShownBefore = shows(key.eChosen);
        const SCutTimes before = ShownTimes();
        SendKey(key.nKeysym, key.modifiers);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return picture.ChosenHandle() == key.eChosen && (key.nKeysym == XK_Tab || ShownTimes() != before); },
            kWaitMs))
            << ::testing::PrintToString(ShownTimes());
        EXPECT_TRUE(shows(key.eChosen));
        if (bShownBefore) {
            EXPECT_EQ(picture.MsAtX(0), nFirstBefore) << "a handle in view moves no view";
        }
        EXPECT_NEAR(picture.MsAtX(picture.width()) - picture.MsAtX(0), nShownMs, 1) << "the zoom is kept";
    }
}

}  // namespace
