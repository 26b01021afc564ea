// SPDX-License-Identifier: MIT
// The cut's handles as assistive technology reads them: six sliders inside
// the preview's picture, each named by its edge, its value where it stands
// in the source, described by the time it sets; a value set or an action
// goes through the main window's step rule. And the zones' names, which
// stand clear of the grips.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "QtPrint.h"
#include "support/CutTimesPrint.h"
#include "support/WavFixture.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"

namespace {

class PreviewHandlesTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    // The preview of a 20 s source with the window's times, its summary in.
    CWavePicture& OpenPreview(const CutParamBlock& params) {
        Open(params);
        const std::string src = m_wavs / "take.wav";
        WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(20000)));
        m_pDlg->AddSourceFiles({QString::fromStdString(src)});
        m_pDlg->m_lbSource->setCurrentRow(0);
        m_pDlg->OnPreview();
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        EXPECT_TRUE(pPreview);
        EXPECT_TRUE(QTest::qWaitFor([pPreview] { return !pPreview->IsBusy(); }, 10000));
        return *pPreview->findChild<CWavePicture*>();
    }

    CTempDir m_wavs;
};

TEST_F(PreviewHandlesTest, EachHandleIsASliderWithItsNameItsPlaceAndItsTime) {
    // from 0:02, 10 s long, head blank 0.5 s, fade-in 1 s, fade-out 2 s, tail blank 0.25 s
    CWavePicture& picture = OpenPreview(CutParamBlock{0, 2, 0, 0, 10, 0, 0, 500, 1, 0, 2, 0, 0, 250, 0});
    QAccessibleInterface* pPicture = QAccessible::queryAccessibleInterface(&picture);
    ASSERT_TRUE(pPicture);
    ASSERT_EQ(pPicture->childCount(), 6);
    struct SHandle {
        const char* pszName;
        const char* pszValue;
        const char* pszDescription;
    };
    const SHandle handles[] = {
        {"segment start", "0:02.000", "sets from: 0:02.000"},
        {"head blank end", "0:02.500", "sets the head blank: 0:00.500"},
        {"fade-in end", "0:03.500", "sets the fade-in: 0:01.000"},
        {"fade-out start", "0:09.750", "sets the fade-out: 0:02.000"},
        {"tail blank start", "0:11.750", "sets the tail blank: 0:00.250"},
        {"segment end", "0:12.000", "sets the new wave length: 0:10.000"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(handles[i].pszName);
        QAccessibleInterface* pHandle = pPicture->child(i);
        ASSERT_TRUE(pHandle);
        EXPECT_EQ(pHandle->parent(), pPicture);
        EXPECT_EQ(pPicture->indexOfChild(pHandle), i);
        EXPECT_EQ(pHandle->role(), QAccessible::Slider);
        EXPECT_EQ(pHandle->text(QAccessible::Name), handles[i].pszName);
        EXPECT_EQ(pHandle->text(QAccessible::Value), handles[i].pszValue);
        EXPECT_EQ(pHandle->text(QAccessible::Description), handles[i].pszDescription);
        EXPECT_FALSE(pHandle->state().invisible);
        ASSERT_TRUE(pHandle->valueInterface());
        EXPECT_EQ(pHandle->valueInterface()->maximumValue().toLongLong(), 20000) << "the source's end";
        // Where its grip is, it is found.
        const QPoint ptGrip = pHandle->rect().center();
        EXPECT_EQ(pPicture->childAt(ptGrip.x(), ptGrip.y()), pHandle);
    }
    // The chosen handle is the picture's focused child.
    picture.activateWindow();
    picture.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.hasFocus(); }, 10000));
    EXPECT_EQ(pPicture->focusChild(), pPicture->child(0));
    EXPECT_TRUE(pPicture->child(0)->state().focused);
    EXPECT_FALSE(pPicture->child(1)->state().focused);
}

// A value set on a handle is where the handle is asked to stand: its time
// is set by the step rule, or nothing changes.
TEST_F(PreviewHandlesTest, AValueSetOnAHandleSetsItsTimeByTheStepRule) {
    CWavePicture& picture = OpenPreview(CutParamBlock{0, 2, 0, 0, 10, 0, 0, 500, 1, 0, 2, 0, 0, 250, 0});
    QAccessibleInterface* pPicture = QAccessible::queryAccessibleInterface(&picture);
    ASSERT_TRUE(pPicture);
    struct SSet {
        const char* pszWhat;
        int nHandle;
        qlonglong nValue;
        SCutTimes expected;  // {from, length, head blank, fade-in, fade-out, tail blank}
    };
    const SSet sets[] = {
        {"the fade-out from 0:08", 3, 8000, {2000, 10000, 500, 1000, 3750, 250}},
        {"from 0:01.250, all of the cut along", 0, 1250, {1250, 10000, 500, 1000, 3750, 250}},
        {"a fade-in ending before it starts: refused", 2, 1000, {1250, 10000, 500, 1000, 3750, 250}},
        {"a length below the zones: refused", 5, 5000, {1250, 10000, 500, 1000, 3750, 250}},
        {"a length to hold a minute's head blank", 5, 71250, {1250, 70000, 500, 1000, 3750, 250}},
        {"a head blank of 61 s: past its seconds' range, refused", 1, 62250, {1250, 70000, 500, 1000, 3750, 250}},
        {"a head blank of 60.999 s", 1, 62249, {1250, 70000, 60999, 1000, 3750, 250}},
    };
    for (const SSet& set : sets) {
        SCOPED_TRACE(set.pszWhat);
        QAccessibleInterface* pHandle = pPicture->child(set.nHandle);
        pHandle->valueInterface()->setCurrentValue(set.nValue);
        EXPECT_EQ(m_pDlg->m_pTimes->Times(), set.expected);
        EXPECT_EQ(picture.CutTimes(), set.expected);
    }
    EXPECT_EQ(pPicture->child(1)->text(QAccessible::Description), "sets the head blank: 1:00.999");

    // Its actions step it as the arrow keys do: a head blank of 61 s is
    // refused, 60.998 s taken.
    QAccessibleActionInterface* pActions = pPicture->child(1)->actionInterface();
    ASSERT_TRUE(pActions);
    pActions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(m_pDlg->m_pTimes->Times().dwHeadBlank, 60999u);
    pActions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(m_pDlg->m_pTimes->Times().dwHeadBlank, 60998u);
}

// Times the run refuses have no cut to show: the handles are gone from
// the picture, and read as such.
TEST_F(PreviewHandlesTest, WithoutACutTheHandlesAreInvisibleAndHaveNoValue) {
    // A length of 1 s below zones of 2 s.
    CWavePicture& picture = OpenPreview(CutParamBlock{0, 2, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0});
    EXPECT_FALSE(picture.HasHandles());
    QAccessibleInterface* pHandle = QAccessible::queryAccessibleInterface(&picture)->child(5);
    ASSERT_TRUE(pHandle);
    EXPECT_EQ(pHandle->text(QAccessible::Name), "segment end");
    EXPECT_TRUE(pHandle->state().invisible);
    EXPECT_EQ(pHandle->text(QAccessible::Value), QString());
    pHandle->valueInterface()->setCurrentValue(4000);
    EXPECT_EQ(m_pDlg->m_pTimes->Times().dwLength, 1000u);
}

// Each zone's name stands inside its zone and clear of every grip and its
// rim, from zones too narrow for any name to wide ones, also where a zone of
// none puts two grips side by side.
TEST_F(PreviewHandlesTest, TheZonesNamesStandInsideTheirZonesClearOfTheGrips) {
    CWavePicture& picture = OpenPreview(CutParamBlock{0, 2, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const QFontMetrics metrics(picture.font());
    std::set<EPreviewZone> named;
    for (const bool bNoHeadBlank : {false, true}) {
        for (int32_t nMs = 100; nMs <= 3000; nMs += 50) {
            SCOPED_TRACE(testing::Message() << "zones of " << nMs << " ms" << (bNoHeadBlank ? ", no head blank" : ""));
            const auto dwMs = static_cast<uint32_t>(nMs);
            m_pDlg->m_pPreviewDlg->ShowTimes({2000, 15000, bNoHeadBlank ? 0 : dwMs, dwMs, dwMs, dwMs});
            ASSERT_EQ(picture.CutTimes().dwFadeIn, dwMs);
            ASSERT_TRUE(picture.Overlay());
            for (const CWavePicture::SZoneLabel& label : picture.ZoneLabels(metrics)) {
                named.insert(label.eZone);
                const auto zone = std::find_if(picture.Overlay()->zones.begin(), picture.Overlay()->zones.end(),
                                               [&](const SZoneSpan& z) { return z.eZone == label.eZone; });
                ASSERT_NE(zone, picture.Overlay()->zones.end());
                EXPECT_GE(label.rc.left(), zone->nBeginColumn) << label.strText.toStdString();
                EXPECT_LE(label.rc.right(), zone->nEndColumn) << label.strText.toStdString();
                for (size_t i = 0; i < kCutHandles; ++i) {
                    EXPECT_FALSE(label.rc.intersects(picture.HandleGrip(static_cast<ECutHandle>(i)).adjusted(-1, -1, 1, 1)))
                        << label.strText.toStdString() << " over the grip of handle " << i;
                }
            }
        }
    }
    EXPECT_EQ(named.size(), 5u) << "every zone named where it is wide enough";
}

}  // namespace
