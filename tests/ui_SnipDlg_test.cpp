// SPDX-License-Identifier: MIT
// The main window offscreen: its controls where template 102 puts them, tab
// order, keys, the window menu, start-up and the orderly end.
#include "ui/main/SnipDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Resources.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/ProgressLine.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

// Opens the main window offscreen, drives it with keys, clicks, menu actions and direct calls, and
// checks its widgets, its members and the settings it leaves behind. Tests usually store a
// settings file before Open, because a start without one shows the guide first and so adds an
// entry to the recorded dialogs. Dialogs and popup menus opened by the window are read back from
// the fixture's seam. Stored values are compared only after the window is gone, since ending it is
// what writes them.
class SnipDlgTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    // A settings file as an earlier run would have left it.
    void StorePlaceAndTimes(const CutParamBlock& params, const SRect& rcMain = SRect()) {
        // An empty rectangle, which is the default here, counts as no stored place, so the window
        // then opens centred.
        StoreSettings([&](CSnipSettings& settings) {
            settings.SetCutParams(params);
            settings.SaveWindowPlacement(IDD_MAIN, rcMain);
        });
    }

    // References, not copies: entries added while a test runs show up here at once, and
    // m_menus.clear() empties the seam's own record.
    std::vector<SDialogSeen>& m_modals = m_seam.m_dialogs;
    std::vector<SPopupMenuSeen>& m_menus = m_seam.m_menus;
};

TEST_F(SnipDlgTest, EveryControlOfTheTemplateInItsPlaceWithItsText) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    const SDlgTemplate& t = *FindDialogTemplate(IDD_MAIN);
    const SDialogBaseUnits units = BuiltDialogBaseUnits(&dlg);
    // With a unit of zero, template rectangles would convert to nothing and the comparisons below
    // would have no meaning, so the test stops here.
    ASSERT_GT(units.cxChar, 0);
    ASSERT_GT(units.cyChar, 0);
    // The template's size, a few pixels wider where a text needs them (the
    // texts-fit test holds every font and scale to that).
    const QSize sizeTemplate = DialogUnitsToPixels(units, 0, 0, 247, 263).size();
    EXPECT_EQ(dlg.height(), sizeTemplate.height());
    EXPECT_GE(dlg.width(), sizeTemplate.width());
    EXPECT_LE(dlg.width(), sizeTemplate.width() + units.cxChar);
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "fixed size";
    EXPECT_EQ(dlg.windowTitle(), LoadStringResource(IDS_APP_NAME));
    const QList<QSize> iconSizes = dlg.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32))) << "icon 128, both sizes";

    // Controls with IDC_NONE share one id and can't be looked up singly. They are only counted
    // here, and the total is compared with the built children after the loop.
    int nUnnumbered = 0;
    for (size_t i = 0; i < t.nControls; ++i) {
        const SDlgControl& c = t.pControls[i];
        if (c.nId == IDC_NONE) {
            ++nUnnumbered;
            continue;
        }
        SCOPED_TRACE(c.nId);
        QWidget* pWidget = dlg.GetDlgItem(c.nId);
        ASSERT_NE(pWidget, nullptr);
        // Its template rectangle, or one around it where its text needs more room.
        const QRect rcTemplate = DialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy);
        // A control may grow around its template rectangle, but may neither leave part of it
        // uncovered nor be more than cxChar wider. With cxChar at 6, a control 80 pixels wide in
        // the template may be up to 86. The failure is added without stopping, so one run reports
        // every misplaced control.
        if (!pWidget->geometry().contains(rcTemplate) || pWidget->width() > rcTemplate.width() + units.cxChar)
            ADD_FAILURE() << "at " << testing::PrintToString(pWidget->geometry()) << ", its template's place "
                          << testing::PrintToString(rcTemplate);
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
            EXPECT_EQ(pButton->text(), LoadStringResource(c.nTextId));
        }
    }
    // Looking at direct children only keeps inner widgets, such as the viewport of the list, out
    // of the count. Each comparison adds 0 or 1.
    int nUnnumberedBuilt = 0;
    for (QWidget* pChild : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        nUnnumberedBuilt += GetDlgCtrlID(pChild) == IDC_NONE;
    EXPECT_EQ(nUnnumberedBuilt, nUnnumbered);
    EXPECT_EQ(static_cast<QWidget*>(dlg.m_pProgressLine), dlg.GetDlgItem(IDC_PROGRESS_BAR));
    EXPECT_EQ(dlg.m_lbSource, dlg.GetDlgItem(IDC_SOURCE_LIST));
    // The first and last entries of m_spins are pinned to the first and last time unit, from
    // minutes and tail blank milliseconds.
    EXPECT_EQ(static_cast<QWidget*>(dlg.m_pTimes->m_spins.front()), dlg.GetDlgItem(IDC_FROM_MIN));
    EXPECT_EQ(static_cast<QWidget*>(dlg.m_pTimes->m_spins.back()), dlg.GetDlgItem(IDC_TAIL_BLANK_MS));
}

TEST_F(SnipDlgTest, TabVisitsButtonsListTimeGroupsEditsAndCheckBoxInOrder) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    // Each time group is reached at its first unit; the arrows do the rest.
    const std::vector<int> expected = {IDC_ADD_FILES,      IDC_REMOVE,      IDC_CLEAR,        IDC_GUIDE,
                                       IDC_README,         IDC_SOURCE_LIST, IDC_FROM_MIN,     IDC_LENGTH_MIN,
                                       IDC_HEAD_BLANK_SEC, IDC_FADE_IN_SEC, IDC_FADE_OUT_SEC, IDC_TAIL_BLANK_SEC,
                                       IDC_PREFIX,         IDC_SUFFIX,      IDC_REPLACE,      IDC_START,
                                       IDC_INITIALIZE,     IDC_EXIT};
    std::vector<int> visited;
    QWidget* pFirst = dlg.GetDlgItem(expected.front());
    QWidget* pWidget = pFirst;
    // The focus chain is a ring, so the walk starts at the first expected control and ends on
    // meeting it again. The test comes after the body because the start is also the end. The limit
    // of 50 stops a walk that keeps finding tab stops without getting back.
    do {
        // The chain also holds widgets that Tab skips and the inner parts of controls, so only
        // visible tab stops directly in the window are noted.
        if ((pWidget->focusPolicy() & Qt::TabFocus) && pWidget->isVisibleTo(&dlg) && pWidget->parentWidget() == &dlg)
            visited.push_back(GetDlgCtrlID(pWidget));
        pWidget = pWidget->nextInFocusChain();
    } while (pWidget != pFirst && visited.size() < 50);
    EXPECT_EQ(visited, expected);
}

TEST_F(SnipDlgTest, EnterInTheListOrAnEditDoesNothingOnAFocusedButtonPressesIt) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    int nClicks = 0;
    // Every push button is watched, so a default button set off by Enter from another control
    // would be counted too.
    for (QPushButton* pButton : dlg.findChildren<QPushButton*>())
        QObject::connect(pButton, &QPushButton::clicked, [&nClicks] { ++nClicks; });
    // A current row gives Enter an item to act on; in an empty list the key would prove little.
    dlg.m_lbSource->addItem(QStringLiteral("/music/a.wav"));
    dlg.m_lbSource->setCurrentRow(0);
    for (int nId : {IDC_SOURCE_LIST, IDC_PREFIX, IDC_SUFFIX}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(dlg.GetDlgItem(nId), key);
    }
    EXPECT_EQ(nClicks, 0);
    EXPECT_FALSE(IsGone());
    EXPECT_TRUE(dlg.isVisible());

    QTest::keyClick(dlg.GetDlgItem(IDC_GUIDE), Qt::Key_Return);  // guide
    QTest::keyClick(dlg.GetDlgItem(IDC_GUIDE), Qt::Key_Space);
    EXPECT_EQ(nClicks, 2);
    // The settings stored at the top kept the start-up guide away, so both entries come from the
    // button: one from Return, one from Space.
    ASSERT_EQ(m_modals.size(), 2u);
    EXPECT_EQ(m_modals[0].strCaption, LoadStringResource(IDS_GUIDE_CAPTION));
}

TEST_F(SnipDlgTest, AltWithTheUnderlinedLetterPressesEachButton) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    // Exit has to stay last: it ends the window, and each round uses dlg.
    const std::pair<Qt::Key, int> mnemonics[] = {
        {Qt::Key_F, IDC_ADD_FILES}, {Qt::Key_M, IDC_REMOVE}, {Qt::Key_C, IDC_CLEAR}, {Qt::Key_G, IDC_GUIDE},
        {Qt::Key_R, IDC_README}, {Qt::Key_S, IDC_START}, {Qt::Key_I, IDC_INITIALIZE}, {Qt::Key_X, IDC_EXIT},
    };
    std::vector<int> pressed;
    for (const auto& m : mnemonics) {
        const int nId = m.second;
        // The id is captured by value because nId ends with its loop round, while the connection
        // lives on until the button goes.
        QObject::connect(Item<QPushButton>(nId), &QPushButton::clicked, [&pressed, nId] { pressed.push_back(nId); });
    }
    for (const auto& m : mnemonics) {
        SCOPED_TRACE(m.second);
        // The readme viewer opened by its letter takes the focus; the
        // letters are the main window's.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Emptied for each letter, so that the comparison below catches a wrong button as well as
        // one that clicks twice.
        pressed.clear();
        QTest::keyClick(&dlg, m.first, Qt::AltModifier);
        // The button shows itself pressed for a moment before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&pressed] { return !pressed.empty(); }));
        EXPECT_EQ(pressed, std::vector<int>{m.second});
    }
    EXPECT_TRUE(IsGone()) << "Alt+X is Exit";
}

TEST_F(SnipDlgTest, F1DoesNothing) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    QTest::keyClick(&dlg, Qt::Key_F1);
    QTest::keyClick(dlg.GetDlgItem(IDC_PREFIX), Qt::Key_F1);
    // No guide appears at start-up with stored settings, so an empty record means that neither key
    // press opened a dialog.
    EXPECT_TRUE(m_modals.empty());
}

TEST_F(SnipDlgTest, EscapeExitAndTheCloseBoxEndAfterStoringTimesAndReplace) {
    const std::vector<std::function<void(CSnipDlg&)>> ways = {
        [](CSnipDlg& dlg) { QTest::keyClick(dlg.GetDlgItem(IDC_SOURCE_LIST), Qt::Key_Escape); },
        [](CSnipDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDC_EXIT), Qt::LeftButton); },
        [](CSnipDlg& dlg) { dlg.close(); },
        [](CSnipDlg& dlg) { dlg.OnSysCommand(CSnipDlg::SC_CLOSE); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // The defaults are written again for each way, so values stored by the round before can't
        // make this one pass.
        StorePlaceAndTimes(CutParamBlock());
        CSnipDlg& dlg = Open();
        // Times as the up-down controls leave them; the prefix is not kept.
        dlg.m_pTimes->m_values.nFromSec = 7;
        dlg.m_pTimes->m_values.nTailBlankMs = 250;
        Item<QCheckBox>(IDC_REPLACE)->setChecked(true);
        Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
        ways[i](dlg);
        // From here on dlg refers to a window that has ended; only the stored settings may be
        // read.
        ASSERT_TRUE(IsGone());
        // Starting from the defaults and comparing the whole block also shows that no other time
        // changed: only the 7 seconds, the 250 milliseconds and the replace flag differ.
        CutParamBlock expected;
        expected.nFromSec = 7;
        expected.nTailBlankMs = 250;
        expected.nReplace = kReplaceOn;
        EXPECT_EQ(StoredCutParams(), expected);
    }
}

TEST_F(SnipDlgTest, AStoredReplaceOfOneShowsCheckedAndIsStoredAsMinusOne) {
    CutParamBlock params;
    params.nReplace = 1;
    params.nFadeOutSec = 9;
    StorePlaceAndTimes(params);
    CSnipDlg& dlg = Open();
    EXPECT_TRUE(Item<QCheckBox>(IDC_REPLACE)->isChecked());
    // Loading keeps the 1 as it was stored. The change to kReplaceOn shows only in what is written
    // when the window ends.
    EXPECT_EQ(dlg.m_bReplace, 1);
    EXPECT_EQ(dlg.m_pTimes->m_values.nFadeOutSec, 9);
    dlg.DestroyWindow();
    ASSERT_TRUE(IsGone());
    EXPECT_EQ(StoredCutParams().nReplace, kReplaceOn);
    EXPECT_EQ(StoredCutParams().nFadeOutSec, 9);
}

TEST_F(SnipDlgTest, TheGuideComesBeforeTheWindowOnAFirstStartOnly) {
    Open();
    ASSERT_EQ(m_modals.size(), 1u);
    EXPECT_EQ(m_modals[0].strCaption, LoadStringResource(IDS_GUIDE_CAPTION));
    // The guide ran while its owner was still hidden, which is how the test knows that it came
    // before the window.
    EXPECT_FALSE(m_modals[0].bOwnerVisible);
    m_pDlg->DestroyWindow();
    ASSERT_TRUE(IsGone());

    Open();  // the first run wrote the file
    // The record is not cleared between the two starts, so a count still at 1 means that the
    // second start showed no guide.
    EXPECT_EQ(m_modals.size(), 1u);
}

TEST_F(SnipDlgTest, TheWindowMenuHasNoMaximizeOrSizeAndEndsWithTheAboutEntry) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    QMenu* pMenu = dlg.GetSystemMenu();
    ASSERT_NE(pMenu, nullptr);
    const QList<QAction*> actions = pMenu->actions();
    // An assertion rather than an expectation, since the lines below index up to actions[3].
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), LoadStringResource(IDS_MINIMIZE));
    EXPECT_EQ(actions[1]->text(), LoadStringResource(IDS_CLOSE));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), LoadStringResource(IDS_ABOUTBOX));
    actions[3]->trigger();
    ASSERT_EQ(m_modals.size(), 1u);
    EXPECT_EQ(m_modals[0].strCaption, LoadStringResource(IDS_ABOUT_CAPTION));
    actions[0]->trigger();
    EXPECT_TRUE(dlg.isMinimized());
}

TEST_F(SnipDlgTest, TheWindowMenuOpensOnTheFreeAreaAndByTheMenuKey) {
    StorePlaceAndTimes(CutParamBlock());
    CSnipDlg& dlg = Open();
    struct SClick {
        QPoint pt;
        bool bMenu;
    };
    const QRect rcStart = dlg.GetDlgItem(IDC_START)->geometry();
    const QRect rcGroupLabel = ControlRectPixels(&dlg, *FindTemplateControl(*FindDialogTemplate(IDD_MAIN), IDC_FROM_TEXT));
    const SClick clicks[] = {
        {QPoint(dlg.width() - 2, dlg.height() - 2), true},  // between the controls
        {rcGroupLabel.center(), true},                      // a static text
        {rcStart.center(), false},                          // the Start button
    };
    for (const SClick& c : clicks) {
        m_menus.clear();
        // The event goes straight to the dialog, even for the point on Start. The dialog itself
        // therefore has to tell from the position that a button lies there and open no menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, c.pt, dlg.mapToGlobal(c.pt));
        QCoreApplication::sendEvent(&dlg, &event);
        EXPECT_EQ(m_menus.size(), c.bMenu ? 1u : 0u) << c.pt.x() << "," << c.pt.y();
    }
    m_menus.clear();
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), dlg.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(&dlg, &byKey);
    ASSERT_EQ(m_menus.size(), 1u);
    EXPECT_EQ(m_menus[0].pMenu, dlg.GetSystemMenu());
}

TEST_F(SnipDlgTest, ThePlaceIsRestoredCentredWhenNoneAndSavedWhileMinimized) {
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    // Only the first two numbers matter for the place: the last two are 0, yet the window opens at
    // 30, 40 with its full size.
    StorePlaceAndTimes(CutParamBlock(), SRect{30, 40, 0, 0});
    CSnipDlg& dlg = Open();
    EXPECT_EQ(dlg.frameGeometry().topLeft(), QPoint(30, 40));
    const QSize size = dlg.frameGeometry().size();
    // The window is moved before it is minimized, so the corner saved at the end must be that of
    // the normal window, 60, 20.
    dlg.move(60, 20);
    dlg.showMinimized();
    dlg.DestroyWindow();
    ASSERT_TRUE(IsGone());
    EXPECT_EQ(StoredCorner(IDD_MAIN), QPoint(60, 20));

    StorePlaceAndTimes(CutParamBlock(), SRect{});
    Open();
    const QRect rcCentred = m_pDlg->frameGeometry();
    EXPECT_EQ(rcCentred.size(), size);
    // One pixel of slack allows for whole-number halving. A screen 801 pixels wide has its centre
    // at 400, while a window 300 wide placed at (801 - 300) / 2 = 250 has its centre at 399.
    EXPECT_LE(std::abs(rcCentred.center().x() - rcScreen.center().x()), 1);
    EXPECT_LE(std::abs(rcCentred.center().y() - rcScreen.center().y()), 1);
}

}  // namespace
