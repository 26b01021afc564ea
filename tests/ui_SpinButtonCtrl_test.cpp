// SPDX-License-Identifier: MIT
// The up-down control: range and position as the owner sets them, the
// owner's say over every step, arrow keys, and a held arrow that speeds up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "support/ManualRepeatClock.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

// Drives an up-down control the way a hand would, with mouse and key events sent straight to the
// widget, and checks the position it ends on. The fixture gives the control a manual clock, the
// range 0 to 60 and a handler that notes each request in m_asked and answers with m_nAnswer. A
// click or key therefore runs from the event through the handler to GetPos(), and time passes for
// a held arrow only when a test advances the clock. Tests that need another rule or other notes
// replace the handler with their own.
class SpinButtonCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_spin.resize(14, 20);
        m_spin.SetRepeatClock(&m_clock);
        m_spin.SetRange(0, 60);
        m_spin.show();
        m_spin.SetDeltaPosHandler([this](const SUpDownNotify& notify) {
            m_asked.push_back(notify);
            return m_nAnswer;
        });
    }

    // Both points depend on the 14 by 20 size set in SetUp: y 3 lies in the upper half, y 16 in
    // the lower. Another size there needs other points here.
    QPoint UpArrow() const { return QPoint(7, 3); }
    QPoint DownArrow() const { return QPoint(7, 16); }

    void Click(const QPoint& pt) { QTest::mouseClick(&m_spin, Qt::LeftButton, {}, pt); }
    void Press(const QPoint& pt) { QTest::mousePress(&m_spin, Qt::LeftButton, {}, pt); }
    void Release(const QPoint& pt) { QTest::mouseRelease(&m_spin, Qt::LeftButton, {}, pt); }
    void DragTo(const QPoint& pt) {
        // A move is caused by no button, so the first button argument is NoButton; the second, the
        // buttons held down, carries the left one and makes this a drag.
        QMouseEvent move(QEvent::MouseMove, pt, m_spin.mapToGlobal(pt), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&m_spin, &move);
    }

    QApplication& m_app = UiApp();  // before any widget of the fixture
    // Declared before m_spin, which is given its address, so that it is destroyed after the
    // control.
    CManualRepeatClock m_clock;
    CSpinButtonCtrl m_spin;
    std::vector<SUpDownNotify> m_asked;
    // What the fixture's handler returns: 0 lets the step happen, anything else refuses it.
    int m_nAnswer = 0;
};

TEST_F(SpinButtonCtrlTest, RangeAndPositionAreSixteenBitAndPositionStaysInside) {
    // Inputs first, then what must be read back. In the row with 0x18000 the low 16 bits are
    // 0x8000, which is -32768 as a signed number.
    struct Case {
        int nLower, nUpper, nSetPos;
        int nWantLower, nWantUpper, nWantPos;
    } cases[] = {
        {0, 60, 30, 0, 60, 30},
        {0, 60, 75, 0, 60, 60},           // held at the upper bound
        {0, 60, -5, 0, 60, 0},            // held at the lower bound
        {0, 999, 0x10005, 0, 999, 5},     // only the low 16 bits count
        {0, 999, 0xFFFB, 0, 999, 0},      // 0xFFFB is -5
        {-10, 10, 0xFFFB, -10, 10, -5},
        {0, 0xFFFF, 0, 0, -1, 0},         // bounds sign-extended
        {0x18000, 0x7FFF, -1, -32768, 32767, -1},
        {100, 0, 150, 100, 0, 100},       // upper end below the lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nLower << ".." << c.nUpper << " pos " << c.nSetPos);
        // The range goes in before the position, since SetPos holds its value to the range in
        // force. The control is shared by all rows, so the old position carries over until SetPos
        // replaces it.
        m_spin.SetRange(c.nLower, c.nUpper);
        m_spin.SetPos(c.nSetPos);
        int nLower = 0, nUpper = 0;
        m_spin.GetRange(nLower, nUpper);
        EXPECT_EQ(nLower, c.nWantLower);
        EXPECT_EQ(nUpper, c.nWantUpper);
        EXPECT_EQ(m_spin.GetPos(), c.nWantPos);
    }
}

TEST_F(SpinButtonCtrlTest, SetPosReturnsThePreviousPositionAndNarrowingTheRangeHoldsIt) {
    m_spin.SetPos(40);
    EXPECT_EQ(m_spin.SetPos(10), 40);
    m_spin.SetPos(50);
    // No SetPos follows: narrowing the range must by itself pull 50 down to 20.
    m_spin.SetRange(0, 20);
    EXPECT_EQ(m_spin.GetPos(), 20);
}

TEST_F(SpinButtonCtrlTest, EveryStepIsAskedForFirstAndARefusalKeepsThePosition) {
    m_spin.SetPos(10);
    Click(UpArrow());
    // A fatal check, since the next lines index into m_asked.
    ASSERT_EQ(m_asked.size(), 1u);
    // The request carries the position before the step, 10, and the signed step; the control moves
    // to 11 only after the handler has answered.
    EXPECT_EQ(m_asked[0].iPos, 10);
    EXPECT_EQ(m_asked[0].iDelta, 1);
    EXPECT_EQ(m_spin.GetPos(), 11);

    Click(DownArrow());
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].iPos, 11);
    EXPECT_EQ(m_asked[1].iDelta, -1);
    EXPECT_EQ(m_spin.GetPos(), 10);

    // From here the owner refuses. Both clicks still reach the handler, which brings the count to
    // 4, but the position stays at 10.
    m_nAnswer = 1;
    Click(UpArrow());
    Click(DownArrow());
    EXPECT_EQ(m_asked.size(), 4u);
    EXPECT_EQ(m_spin.GetPos(), 10);
}

TEST_F(SpinButtonCtrlTest, AnAllowedStepPastABoundStopsAtTheBound) {
    m_spin.SetPos(60);
    Click(UpArrow());
    ASSERT_EQ(m_asked.size(), 1u);
    // The request is not trimmed at the bound: the owner sees a step of 1 from 60, and the control
    // holds the result, 61, to 60.
    EXPECT_EQ(m_asked[0].iDelta, 1);
    EXPECT_EQ(m_spin.GetPos(), 60);
}

TEST_F(SpinButtonCtrlTest, TheUpArrowMovesTowardTheUpperEnd) {
    // With the upper end at 0 and the lower at 100, going up means counting down, so the step is
    // -1 and 50 becomes 49.
    m_spin.SetRange(100, 0);
    m_spin.SetPos(50);
    Click(UpArrow());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].iDelta, -1);
    EXPECT_EQ(m_spin.GetPos(), 49);
}

TEST_F(SpinButtonCtrlTest, ArrowKeysStepItWhenFocusedAndTabPassesItBy) {
    EXPECT_FALSE(m_spin.focusPolicy() & Qt::TabFocus);
    m_spin.SetPos(5);
    QTest::keyClick(&m_spin, Qt::Key_Up);
    QTest::keyClick(&m_spin, Qt::Key_Up);
    QTest::keyClick(&m_spin, Qt::Key_Down);
    QTest::keyClick(&m_spin, Qt::Key_Left);  // not an arrow of this control
    // 5 + 1 + 1 - 1 = 6. Key_Left neither moves the position nor asks the owner, hence three
    // requests for four keys.
    EXPECT_EQ(m_spin.GetPos(), 6);
    EXPECT_EQ(m_asked.size(), 3u);
}

TEST_F(SpinButtonCtrlTest, AHeldArrowRepeatsInOnesThenFivesThenTwenties) {
    m_spin.SetRange(0, 999);
    m_spin.SetPos(0);
    // The press itself steps at once and goes to the fixture's handler. The recording handler is
    // set only afterwards, so seen holds nothing but repeats.
    Press(UpArrow());
    // Everything the owner was asked, and when.
    std::vector<std::pair<int64_t, int>> seen;
    m_spin.SetDeltaPosHandler([&](const SUpDownNotify& notify) {
        seen.emplace_back(m_clock.NowMs(), notify.iDelta);
        return 0;
    });
    m_clock.Advance(CSpinButtonCtrl::kRepeatDelayMs - 1);
    EXPECT_TRUE(seen.empty()) << "no repeat before the first delay";
    // Carries the clock past 5000 ms, so that all three step sizes occur: 1 before 2000 ms, 5
    // before 5000 ms, 20 from then on.
    m_clock.Advance(6000);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, CSpinButtonCtrl::kRepeatDelayMs);
    for (const auto& [nAtMs, nDelta] : seen) {
        SCOPED_TRACE(nAtMs);
        EXPECT_EQ(nDelta, nAtMs < 2000 ? 1 : nAtMs < 5000 ? 5 : 20);
    }
    EXPECT_EQ(seen.back().second, 20);
    Release(UpArrow());
    size_t nSeen = seen.size();
    m_clock.Advance(1000);
    EXPECT_EQ(seen.size(), nSeen) << "releasing ends the repeat";
    EXPECT_FALSE(m_clock.HasTick());
}

TEST_F(SpinButtonCtrlTest, AHeldArrowStopsShortOfABoundItsStepWouldPass) {
    // The owner refuses a step past the bound, as the time controls do.
    m_spin.SetRange(0, 999);
    m_spin.SetPos(0);
    m_spin.SetDeltaPosHandler([this](const SUpDownNotify& notify) {
        int nLower = 0, nUpper = 0;
        m_spin.GetRange(nLower, nUpper);
        int n = notify.iPos + notify.iDelta;
        return (notify.iDelta > 0 && n > nUpper) || (notify.iDelta < 0 && n < nLower) ? 1 : 0;
    });
    Press(UpArrow());
    // Long enough to reach the twenties and run up against the bound. From 985, say, a step of 20
    // would give 1005, which the handler refuses, so the position stays there.
    m_clock.Advance(20000);
    Release(UpArrow());
    EXPECT_LT(m_spin.GetPos(), 999);
    // A step of 20 is still allowed from 979, which lands on 999 exactly, so a hold that stops
    // short must stop above 979.
    EXPECT_GT(m_spin.GetPos(), 999 - 20);
    // Each click is a new press and starts again in ones, which closes the gap the hold left. The
    // fatal check inside also ends the loop if a click fails to move the position by one.
    while (m_spin.GetPos() < 999) {
        int nBefore = m_spin.GetPos();
        Click(UpArrow());
        ASSERT_EQ(m_spin.GetPos(), nBefore + 1);
    }
}

TEST_F(SpinButtonCtrlTest, SlidingOffTheHeldArrowPausesTheRepeat) {
    m_spin.SetPos(0);
    Press(UpArrow());
    m_clock.Advance(CSpinButtonCtrl::kRepeatDelayMs);
    // One step from the press and one from the first repeat.
    EXPECT_EQ(m_spin.GetPos(), 2);
    DragTo(DownArrow());
    // Ten intervals over the other arrow add nothing: the hold belongs to the arrow pressed first,
    // so the down arrow does not step either.
    m_clock.Advance(10 * CSpinButtonCtrl::kRepeatIntervalMs);
    EXPECT_EQ(m_spin.GetPos(), 2);
    DragTo(UpArrow());
    // Back on the arrow, one interval is enough for the next step; the longer first delay is not
    // waited out again.
    m_clock.Advance(CSpinButtonCtrl::kRepeatIntervalMs);
    EXPECT_EQ(m_spin.GetPos(), 3);
    Release(UpArrow());
}

TEST_F(SpinButtonCtrlTest, DisablingItEndsAHold) {
    Press(UpArrow());
    m_spin.setEnabled(false);
    EXPECT_FALSE(m_clock.HasTick());
    m_clock.Advance(1000);
    // The 1 is the press's own step from 0; the second that passes after disabling adds none.
    EXPECT_EQ(m_spin.GetPos(), 1);
}

}  // namespace
