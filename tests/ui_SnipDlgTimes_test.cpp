// SPDX-License-Identifier: MIT
// The six times in the window: the fourteen up-down controls clicked and
// held as a user would, the group texts, initialize, and the times kept from
// one start to the next.
#include "ui/main/SnipDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/ManualRepeatClock.h"
#include "support/ShownLanguage.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {


// The six value statics: from, length, head blank, fade-in, fade-out, tail blank.
constexpr std::array<int, 6> kTextIds = {IDC_FROM_TEXT, IDC_LENGTH_TEXT, IDC_HEAD_BLANK_TEXT, IDC_FADE_IN_TEXT, IDC_FADE_OUT_TEXT, IDC_TAIL_BLANK_TEXT};
using SixTexts = std::array<std::string, 6>;

const SixTexts kDefaultTexts = {"0 分 0 秒 0 ﾐﾘ秒", "1 分 30 秒 0 ﾐﾘ秒", "0 秒 0 ﾐﾘ秒",
                                "0 秒 0 ﾐﾘ秒",       "4 秒 0 ﾐﾘ秒",       "1 秒 0 ﾐﾘ秒"};

// The window's values as the block holds them (its replace field 0).
CutParamBlock TimesIn(const CSnipDlg& dlg) { return dlg.m_pTimes->m_values; }

enum class EArrow { Up, Down };

class SnipDlgTimesTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    // A window still open would write its own times over these when it goes.
    void StoreTimes(const CutParamBlock& params) {
        delete m_pDlg.data();
        StoreCutParams(params);
    }

    CSpinButtonCtrl* Spin(int nId) const { return Item<CSpinButtonCtrl>(nId); }
    static QPoint ArrowPoint(const CSpinButtonCtrl& spin, EArrow arrow) {
        return QPoint(spin.width() / 2, arrow == EArrow::Up ? 2 : spin.height() - 3);
    }
    void Click(int nId, EArrow arrow, int nTimes = 1) {
        CSpinButtonCtrl* pSpin = Spin(nId);
        ASSERT_NE(pSpin, nullptr) << nId;
        for (int i = 0; i < nTimes; ++i)
            QTest::mouseClick(pSpin, Qt::LeftButton, {}, ArrowPoint(*pSpin, arrow));
    }
    using CMainWindowFixture::Click;

    SixTexts Shown() const {
        SixTexts texts;
        for (size_t i = 0; i < kTextIds.size(); ++i)
            texts[i] = Item<QLabel>(kTextIds[i])->text().toStdString();
        return texts;
    }
    SixTexts TextMembers() const {
        return m_pDlg->m_pTimes->m_strTexts;
    }
};

TEST_F(SnipDlgTimesTest, AFirstStartShowsTheDefaultTimes) {
    CSnipDlg& dlg = Open();
    EXPECT_EQ(Shown(), kDefaultTexts);
    EXPECT_EQ(TextMembers(), kDefaultTexts);
    EXPECT_EQ(TimesIn(dlg), CutParamBlock());
    EXPECT_EQ(Spin(IDC_LENGTH_SEC)->GetPos(), 30);
    EXPECT_EQ(Spin(IDC_FADE_OUT_SEC)->GetPos(), 4);
}

// One click on one arrow of a window started from stored times. An accepted
// step changes its member, its control and its group's text; a refused one
// changes nothing at all.
TEST_F(SnipDlgTimesTest, EachArrowStepsWithinItsBoundsWithoutCarrying) {
    struct SCase {
        int nUpDownId;
        int32_t CutParamBlock::*pField;
        int32_t nStored;
        EArrow arrow;
        int32_t nWant;  // the member after the click; nStored when refused
        size_t nGroup;  // index into kTextIds
        const char* pszWantText;
    };
    using B = CutParamBlock;
    const SCase cases[] = {
        // Every control up to its upper bound, and no further.
        {IDC_FROM_MIN, &B::nFromMin, 59, EArrow::Up, 60, 0, "60 分 0 秒 0 ﾐﾘ秒"},
        {IDC_FROM_MIN, &B::nFromMin, 60, EArrow::Up, 60, 0, "60 分 0 秒 0 ﾐﾘ秒"},
        {IDC_FROM_SEC, &B::nFromSec, 58, EArrow::Up, 59, 0, "0 分 59 秒 0 ﾐﾘ秒"},
        {IDC_FROM_SEC, &B::nFromSec, 59, EArrow::Up, 59, 0, "0 分 59 秒 0 ﾐﾘ秒"},  // no carry into a minute
        {IDC_FROM_MS, &B::nFromMs, 998, EArrow::Up, 999, 0, "0 分 0 秒 999 ﾐﾘ秒"},
        {IDC_FROM_MS, &B::nFromMs, 999, EArrow::Up, 999, 0, "0 分 0 秒 999 ﾐﾘ秒"},
        {IDC_LENGTH_MIN, &B::nLengthMin, 60, EArrow::Up, 60, 1, "60 分 30 秒 0 ﾐﾘ秒"},
        {IDC_LENGTH_SEC, &B::nLengthSec, 59, EArrow::Up, 59, 1, "1 分 59 秒 0 ﾐﾘ秒"},
        {IDC_LENGTH_MS, &B::nLengthMs, 999, EArrow::Up, 999, 1, "1 分 30 秒 999 ﾐﾘ秒"},
        {IDC_HEAD_BLANK_SEC, &B::nHeadBlankSec, 59, EArrow::Up, 60, 2, "60 秒 0 ﾐﾘ秒"},
        {IDC_HEAD_BLANK_SEC, &B::nHeadBlankSec, 60, EArrow::Up, 60, 2, "60 秒 0 ﾐﾘ秒"},
        {IDC_HEAD_BLANK_MS, &B::nHeadBlankMs, 999, EArrow::Up, 999, 2, "0 秒 999 ﾐﾘ秒"},
        {IDC_FADE_IN_SEC, &B::nFadeInSec, 60, EArrow::Up, 60, 3, "60 秒 0 ﾐﾘ秒"},
        {IDC_FADE_IN_MS, &B::nFadeInMs, 999, EArrow::Up, 999, 3, "0 秒 999 ﾐﾘ秒"},
        {IDC_FADE_OUT_SEC, &B::nFadeOutSec, 59, EArrow::Up, 60, 4, "60 秒 0 ﾐﾘ秒"},
        {IDC_FADE_OUT_SEC, &B::nFadeOutSec, 60, EArrow::Up, 60, 4, "60 秒 0 ﾐﾘ秒"},
        {IDC_FADE_OUT_MS, &B::nFadeOutMs, 999, EArrow::Up, 999, 4, "4 秒 999 ﾐﾘ秒"},
        {IDC_TAIL_BLANK_SEC, &B::nTailBlankSec, 60, EArrow::Up, 60, 5, "60 秒 0 ﾐﾘ秒"},
        {IDC_TAIL_BLANK_MS, &B::nTailBlankMs, 999, EArrow::Up, 999, 5, "1 秒 999 ﾐﾘ秒"},
        // Never below 0.
        {IDC_FROM_MIN, &B::nFromMin, 0, EArrow::Down, 0, 0, "0 分 0 秒 0 ﾐﾘ秒"},
        {IDC_HEAD_BLANK_MS, &B::nHeadBlankMs, 0, EArrow::Down, 0, 2, "0 秒 0 ﾐﾘ秒"},
        {IDC_FADE_IN_MS, &B::nFadeInMs, 1, EArrow::Down, 0, 3, "0 秒 0 ﾐﾘ秒"},
        {IDC_LENGTH_SEC, &B::nLengthSec, 0, EArrow::Down, 0, 1, "1 分 0 秒 0 ﾐﾘ秒"},  // no borrow from the minute
        // Stored values outside the range: the control stands at the bound.
        {IDC_TAIL_BLANK_SEC, &B::nTailBlankSec, 75, EArrow::Up, 75, 5, "75 秒 0 ﾐﾘ秒"},
        {IDC_TAIL_BLANK_SEC, &B::nTailBlankSec, 75, EArrow::Down, 59, 5, "59 秒 0 ﾐﾘ秒"},
        {IDC_FADE_OUT_SEC, &B::nFadeOutSec, -5, EArrow::Down, -5, 4, "-5 秒 0 ﾐﾘ秒"},
        {IDC_FADE_OUT_SEC, &B::nFadeOutSec, -5, EArrow::Up, 1, 4, "1 秒 0 ﾐﾘ秒"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nUpDownId << " from " << c.nStored
                                        << (c.arrow == EArrow::Up ? " up" : " down"));
        CutParamBlock stored;
        stored.*c.pField = c.nStored;
        StoreTimes(stored);
        CSnipDlg& dlg = Open();
        const SixTexts before = Shown();
        const int nPosBefore = Spin(c.nUpDownId)->GetPos();

        Click(c.nUpDownId, c.arrow);

        const bool bRefused = c.nWant == c.nStored;
        CutParamBlock want = stored;
        want.*c.pField = c.nWant;
        EXPECT_EQ(TimesIn(dlg), want) << "only the clicked unit changes";
        EXPECT_EQ(Spin(c.nUpDownId)->GetPos(), bRefused ? nPosBefore : c.nWant);
        SixTexts wantTexts = before;
        wantTexts[c.nGroup] = c.pszWantText;
        EXPECT_EQ(Shown(), wantTexts) << "only the group's own text changes";
        EXPECT_EQ(TextMembers(), wantTexts);
    }
}

TEST_F(SnipDlgTimesTest, AHeldArrowSpeedsUpStopsShortOfTheBoundAndClicksReachIt) {
    CSnipDlg& dlg = Open();
    CSpinButtonCtrl& spin = *Spin(IDC_FROM_MS);  // from, 0 to 999 ms
    CManualRepeatClock clock;
    spin.SetRepeatClock(&clock);

    QTest::mousePress(&spin, Qt::LeftButton, {}, ArrowPoint(spin, EArrow::Up));
    clock.Advance(20000);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, ArrowPoint(spin, EArrow::Up));

    const int nHeld = dlg.m_pTimes->m_values.nFromMs;
    EXPECT_LT(nHeld, 999) << "the last big step would pass the bound";
    EXPECT_GT(nHeld, 999 - 20);
    EXPECT_EQ(spin.GetPos(), nHeld);
    EXPECT_EQ(Shown()[0], "0 分 0 秒 " + std::to_string(nHeld) + " ﾐﾘ秒");

    Click(IDC_FROM_MS, EArrow::Up, 999 - nHeld + 1);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromMs, 999);
    EXPECT_EQ(spin.GetPos(), 999);
    EXPECT_EQ(Shown()[0], "0 分 0 秒 999 ﾐﾘ秒");
    spin.SetRepeatClock(nullptr);
}

TEST_F(SnipDlgTimesTest, AClickedControlStepsByTheArrowKeysAndTabPassesItBy) {
    StoreTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    QApplication::setActiveWindow(&dlg);  // at once: offscreen windows are not activated by themselves
    Click(IDC_HEAD_BLANK_MS, EArrow::Up);
    ASSERT_EQ(QApplication::focusWidget(), Spin(IDC_HEAD_BLANK_MS));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dlg.m_pTimes->m_values.nHeadBlankMs, 2);
    EXPECT_EQ(Shown()[2], "0 秒 2 ﾐﾘ秒");
    EXPECT_FALSE(Spin(IDC_HEAD_BLANK_MS)->focusPolicy() & Qt::TabFocus);
}

TEST_F(SnipDlgTimesTest, InitializePutsBackTheTimesAndKeepsTheNameFieldsAndReplaceBox) {
    CutParamBlock stored;
    stored.nFromMin = 3;
    stored.nLengthSec = 59;
    stored.nTailBlankSec = 75;
    stored.nTailBlankMs = 500;
    StoreTimes(stored);
    CSnipDlg& dlg = Open();
    auto* pPrefix = GetDlgItemAs<QLineEdit>(&dlg, IDC_PREFIX);
    auto* pSuffix = GetDlgItemAs<QLineEdit>(&dlg, IDC_SUFFIX);
    auto* pReplace = GetDlgItemAs<QCheckBox>(&dlg, IDC_REPLACE);
    QTest::keyClicks(pPrefix, "cut_");
    QTest::keyClicks(pSuffix, "_b");
    QTest::mouseClick(pReplace, Qt::LeftButton);
    Click(IDC_FROM_SEC, EArrow::Up, 2);

    QTest::mouseClick(dlg.GetDlgItem(IDC_INITIALIZE), Qt::LeftButton);

    EXPECT_EQ(TimesIn(dlg), CutParamBlock());
    EXPECT_EQ(Shown(), kDefaultTexts);
    EXPECT_EQ(TextMembers(), kDefaultTexts);
    EXPECT_EQ(Spin(IDC_FROM_MIN)->GetPos(), 0);
    EXPECT_EQ(Spin(IDC_LENGTH_SEC)->GetPos(), 30);
    EXPECT_EQ(Spin(IDC_TAIL_BLANK_SEC)->GetPos(), 1);
    EXPECT_EQ(pPrefix->text(), "cut_");
    EXPECT_EQ(pSuffix->text(), "_b");
    EXPECT_TRUE(pReplace->isChecked());

    // The controls step on from the defaults.
    Click(IDC_TAIL_BLANK_SEC, EArrow::Up);
    EXPECT_EQ(Shown()[5], "2 秒 0 ﾐﾘ秒");
    ASSERT_TRUE(Exit());
    CutParamBlock want;
    want.nTailBlankSec = 2;
    want.nReplace = kReplaceOn;
    EXPECT_EQ(StoredCutParams(), want);
}

TEST_F(SnipDlgTimesTest, TimesSetWithTheArrowsAreShownAgainAtTheNextStart) {
    StoreTimes(CutParamBlock());
    Open();
    Click(IDC_FROM_SEC, EArrow::Up, 3);
    Click(IDC_LENGTH_MS, EArrow::Up, 2);
    Click(IDC_FADE_OUT_SEC, EArrow::Down, 4);
    Click(IDC_TAIL_BLANK_MS, EArrow::Up);
    const SixTexts set = Shown();
    ASSERT_TRUE(Exit());  // Start never pressed

    CSnipDlg& dlg = Open();
    CutParamBlock want;
    want.nFromSec = 3;
    want.nLengthMs = 2;
    want.nFadeOutSec = 0;
    want.nTailBlankMs = 1;
    EXPECT_EQ(TimesIn(dlg), want);
    EXPECT_EQ(Shown(), set);
    EXPECT_EQ(Shown()[1], "1 分 30 秒 2 ﾐﾘ秒");
    EXPECT_EQ(Spin(IDC_FROM_SEC)->GetPos(), 3);
    EXPECT_EQ(Spin(IDC_FADE_OUT_SEC)->GetPos(), 0);
}

// Minutes, seconds and milliseconds of from and length, then seconds and
// milliseconds of the four zones, each at its upper bound.
CutParamBlock Widest() {
    const int32_t kWidest[] = {60, 59, 999, 60, 59, 999, 60, 999, 60, 999, 60, 999, 60, 999};
    CutParamBlock wide;
    for (size_t i = 0; i < std::size(kWidest); ++i)
        wide.*kCutParamFields[i] = kWidest[i];
    return wide;
}

void ExpectTextsFitTheirStatics(CSnipDlg& dlg) {
    for (int nId : kTextIds) {
        auto* pStatic = GetDlgItemAs<QLabel>(&dlg, nId);
        SCOPED_TRACE(pStatic->text().toStdString());
        EXPECT_LE(pStatic->fontMetrics().horizontalAdvance(pStatic->text()), pStatic->contentsRect().width());
        EXPECT_LE(pStatic->fontMetrics().height(), pStatic->contentsRect().height());
    }
}

// The widest texts the arrows can make are drawn whole in their statics.
TEST_F(SnipDlgTimesTest, TheWidestTextsFitTheirStatics) {
    StoreTimes(Widest());
    ExpectTextsFitTheirStatics(Open());
}

// The English phrases too, in the same statics.
TEST_F(SnipDlgTimesTest, TheWidestEnglishTextsFitTheirStatics) {
    CShownLanguage english("en_US.UTF-8");
    if (!english.LocaleExists())
        GTEST_SKIP() << english.SkipReason();
    StoreTimes(Widest());
    ExpectTextsFitTheirStatics(Open());
}

}  // namespace
