// SPDX-License-Identifier: MIT
// What assistive technology reads of the main window and its dialogs, and
// what it can do with the time controls, through Qt's accessibility
// interfaces (no bus needed).
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "QtPrint.h"
#include "ui/help/GuideDlg.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Resources.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

QAccessibleInterface& Accessible(QWidget* pWidget) {
    QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
    EXPECT_NE(pInterface, nullptr);
    return *pInterface;
}

// A text of the string table as a person hears it: without the mnemonic's &.
QString Spoken(int nStringId) { return LoadStringResource(nStringId).remove(QLatin1Char('&')); }

class AccessibleTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }
    QAccessibleInterface& Control(int nId) { return Accessible(m_pDlg->GetDlgItem(nId)); }
    CSpinButtonCtrl& Spin(int nId) { return *qobject_cast<CSpinButtonCtrl*>(m_pDlg->GetDlgItem(nId)); }
};

TEST_F(AccessibleTest, EveryControlOfTheMainWindowHasItsRoleAndName) {
    CutParamBlock params;
    params.nFromSec = 10;
    Open(params);
    struct SCase {
        int nId;
        QAccessible::Role eRole;
        QString name;
        const char* pszValue;  // nullptr: no value to read
    };
    const SCase cases[] = {
        {IDC_ADD_FILES, QAccessible::Button, Spoken(IDS_ADD_FILES), nullptr},
        {IDC_REMOVE, QAccessible::Button, Spoken(IDS_REMOVE), nullptr},
        {IDC_CLEAR, QAccessible::Button, Spoken(IDS_CLEAR), nullptr},
        {IDC_GUIDE, QAccessible::Button, Spoken(IDS_GUIDE), nullptr},
        {IDC_README, QAccessible::Button, Spoken(IDS_README), nullptr},
        {IDC_SOURCE_LIST, QAccessible::List, Spoken(IDS_ACC_SOURCE_LIST), nullptr},
        {IDC_FROM_MIN, QAccessible::SpinBox, "from, minutes", "0"},
        {IDC_FROM_SEC, QAccessible::SpinBox, "from, seconds", "10"},
        {IDC_FROM_MS, QAccessible::SpinBox, "from, milliseconds", "0"},
        {IDC_LENGTH_MIN, QAccessible::SpinBox, "new wave length, minutes", "1"},
        {IDC_LENGTH_SEC, QAccessible::SpinBox, "new wave length, seconds", "30"},
        {IDC_LENGTH_MS, QAccessible::SpinBox, "new wave length, milliseconds", "0"},
        {IDC_HEAD_BLANK_SEC, QAccessible::SpinBox, "head blank, seconds", "0"},
        {IDC_HEAD_BLANK_MS, QAccessible::SpinBox, "head blank, milliseconds", "0"},
        {IDC_FADE_IN_SEC, QAccessible::SpinBox, "fade-in, seconds", "0"},
        {IDC_FADE_IN_MS, QAccessible::SpinBox, "fade-in, milliseconds", "0"},
        {IDC_FADE_OUT_SEC, QAccessible::SpinBox, "fade-out, seconds", "4"},
        {IDC_FADE_OUT_MS, QAccessible::SpinBox, "fade-out, milliseconds", "0"},
        {IDC_TAIL_BLANK_SEC, QAccessible::SpinBox, "tail blank, seconds", "1"},
        {IDC_TAIL_BLANK_MS, QAccessible::SpinBox, "tail blank, milliseconds", "0"},
        {IDC_PREFIX, QAccessible::EditableText, Spoken(IDS_ACC_PREFIX), ""},
        {IDC_SUFFIX, QAccessible::EditableText, Spoken(IDS_ACC_SUFFIX), ""},
        {IDC_REPLACE, QAccessible::CheckBox, Spoken(IDS_REPLACE), nullptr},
        {IDC_START, QAccessible::Button, Spoken(IDS_START), nullptr},
        {IDC_INITIALIZE, QAccessible::Button, Spoken(IDS_INITIALIZE), nullptr},
        {IDC_EXIT, QAccessible::Button, Spoken(IDS_EXIT), nullptr},
        {IDC_PROGRESS_LABEL, QAccessible::StaticText, Spoken(IDS_ACC_PROGRESS_LABEL), nullptr},
        {IDC_PROGRESS_BAR, QAccessible::ProgressBar, Spoken(IDS_ACC_PROGRESS_BAR), "0 %"},
        {IDC_PROGRESS_FRAME, QAccessible::Border, Spoken(IDS_ACC_PROGRESS_FRAME), nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nId);
        QAccessibleInterface& control = Control(c.nId);
        EXPECT_EQ(control.role(), c.eRole);
        EXPECT_EQ(control.text(QAccessible::Name), c.name);
        if (c.pszValue) {
            EXPECT_EQ(control.text(QAccessible::Value), QString::fromUtf8(c.pszValue));
        }
        EXPECT_FALSE(control.state().invisible);
    }
    // A time control is read out with its group's time.
    EXPECT_EQ(Control(IDC_FROM_SEC).text(QAccessible::Description), QString::fromUtf8("0 分 10 秒 0 ﾐﾘ秒"));
    EXPECT_EQ(Control(IDC_FADE_OUT_MS).text(QAccessible::Description), QString::fromUtf8("4 秒 0 ﾐﾘ秒"));
}

TEST_F(AccessibleTest, ASpinButtonStepsByItsActionsThroughTheStepRule) {
    CutParamBlock params;
    params.nFromSec = 59;
    CWatchedDlg& dlg = Open(params);
    QAccessibleInterface& fromSec = Control(IDC_FROM_SEC);
    QAccessibleValueInterface* pValue = fromSec.valueInterface();
    QAccessibleActionInterface* pActions = fromSec.actionInterface();
    ASSERT_TRUE(pValue && pActions);
    EXPECT_EQ(pValue->minimumValue().toInt(), 0);
    EXPECT_EQ(pValue->maximumValue().toInt(), 59);
    ASSERT_TRUE(pActions->actionNames().contains(QAccessibleActionInterface::increaseAction()));

    // At its bound the step is refused, as a click would be.
    pActions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(pValue->currentValue().toInt(), 59);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromSec, 59);
    pActions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(pValue->currentValue().toInt(), 58);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromSec, 58);
    EXPECT_EQ(fromSec.text(QAccessible::Description), QString::fromUtf8("0 分 58 秒 0 ﾐﾘ秒"));

    // A value set directly goes through the same rule: in range it is taken,
    // past the range refused whole.
    pValue->setCurrentValue(12);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromSec, 12);
    pValue->setCurrentValue(75);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromSec, 12);
}


// Offscreen Qt delivers no accessibility events (nothing listens); the event
// a click sends is read over the bus in the window-manager tests.
TEST_F(AccessibleTest, AClickOnAnArrowIsReadAsTheNewValueAndTime) {
    Open();
    CSpinButtonCtrl& spin = Spin(IDC_FADE_IN_MS);
    QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin.width() / 2, 2));
    QAccessibleInterface& fadeInMs = Accessible(&spin);
    EXPECT_EQ(fadeInMs.valueInterface()->currentValue().toInt(), 1);
    EXPECT_EQ(fadeInMs.text(QAccessible::Description), QString::fromUtf8("0 秒 1 ﾐﾘ秒"));
}

TEST_F(AccessibleTest, TheKeyboardReachesEveryTimeUnitFromItsGroup) {
    CWatchedDlg& dlg = Open();
    CSpinButtonCtrl& fromMin = Spin(IDC_FROM_MIN);
    dlg.m_lbSource->setFocus();
    QTest::keyClick(dlg.m_lbSource, Qt::Key_Tab);
    ASSERT_TRUE(fromMin.hasFocus());
    QTest::keyClick(&fromMin, Qt::Key_Right);
    ASSERT_TRUE(Spin(IDC_FROM_SEC).hasFocus());
    QTest::keyClick(&Spin(IDC_FROM_SEC), Qt::Key_Right);
    ASSERT_TRUE(Spin(IDC_FROM_MS).hasFocus());
    QTest::keyClick(&Spin(IDC_FROM_MS), Qt::Key_Up);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFromMs, 1);
    QTest::keyClick(&Spin(IDC_FROM_MS), Qt::Key_Right);
    EXPECT_TRUE(Spin(IDC_FROM_MS).hasFocus()) << "the group ends at its last unit";
    QTest::keyClick(&Spin(IDC_FROM_MS), Qt::Key_Left);
    EXPECT_TRUE(Spin(IDC_FROM_SEC).hasFocus());
    // The focused unit shows it has the focus.
    EXPECT_NE(Spin(IDC_FROM_SEC).grab().toImage(), Spin(IDC_FROM_MS).grab().toImage());
}

TEST_F(AccessibleTest, TheGuidesPictureIsDescribedAndMessageBoxesAreAlerts) {
    CWatchedDlg& dlg = Open();
    CGuideDlg guide(&dlg);
    QAccessibleInterface& picture = Accessible(GetDlgItem(&guide, IDC_GUIDE_PICTURE));
    EXPECT_EQ(picture.text(QAccessible::Name), Spoken(IDS_ACC_GUIDE_PICTURE));
    auto box = MakeMessageBox(&dlg, LoadStringResource(IDS_FINISHED), LoadStringResource(IDS_APP_NAME), EMsgStyle::Plain);
    EXPECT_EQ(Accessible(box.get()).role(), QAccessible::AlertMessage);
}

TEST_F(AccessibleTest, TheBarIsReadAsTheShareOfTheFileWritten) {
    CWatchedDlg& dlg = Open();
    dlg.m_nDone = 1;
    dlg.m_nTotal = 2;
    dlg.m_strCurName = "cut_a.wav";
    dlg.m_nBytesTotal = 1000;
    dlg.m_nBytesDone = 400;
    dlg.UpdateProgress();
    QCoreApplication::processEvents();  // a change within a frame of the last paint waits for it
    QAccessibleInterface& bar = Accessible(dlg.GetDlgItem(IDC_PROGRESS_BAR));
    EXPECT_EQ(bar.valueInterface()->currentValue().toInt(), 40);
    EXPECT_EQ(bar.text(QAccessible::Value), "40 %");
}

// The label is heard as its text, its name set as it is painted, as the
// bar's value is. (Qt tells the bus of each new name; without a bus, as
// here, it tells nobody, so that is not seen here.)
TEST_F(AccessibleTest, TheProgressLabelIsHeardAsItsText) {
    CWatchedDlg& dlg = Open();
    QWidget* pLabel = dlg.GetDlgItem(IDC_PROGRESS_LABEL);
    struct SStep {
        int nDone;
        int nTotal;
        const char* pszName;
        const char* pszHeard;
    };
    const SStep steps[] = {
        {1, 2, "cut_a.wav", "1/2 cut_a.wav"},
        {2, 2, "cut_b.wav", "2/2 cut_b.wav"},
        {0, 0, "", "file being cut"},  // the run is over
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.pszHeard);
        dlg.m_nDone = step.nDone;
        dlg.m_nTotal = step.nTotal;
        dlg.m_strCurName = step.pszName;
        dlg.UpdateProgress();
        QCoreApplication::processEvents();  // a change within a frame of the last paint waits for it
        EXPECT_EQ(Accessible(pLabel).text(QAccessible::Name), QString::fromUtf8(step.pszHeard));
    }
}

}  // namespace
