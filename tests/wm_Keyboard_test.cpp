// SPDX-License-Identifier: MIT
// The window from the keyboard alone, keys sent through the X server as a
// keyboard sends them: Tab through the time groups from any unit, the
// focused unit seen on the screen, the list selecting as its focus moves,
// its keys removing and previewing the selected entry, and the keys between
// the main window and the preview.
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "QtPrint.h"
#include "WmDisplay.h"
#include "WmKeys.h"
#include "res/ResourceIds.h"
#include "support/WavFixture.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

class WmKeyboardTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_WM_DISPLAY();
        SKIP_WITHOUT_WM_KEYS();
        Open();
        ASSERT_TRUE(WaitUntilFramed(*m_pDlg));
        m_pDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg, kWaitMs));
    }

    // The key, and the focus once it has moved; where it was when it never does.
    static QWidget* FocusAfter(unsigned long nKeysym, const std::vector<unsigned long>& modifiers = {}) {
        QWidget* pBefore = QApplication::focusWidget();
        SendKey(nKeysym, modifiers);
        if (!QTest::qWaitFor([pBefore] { return QApplication::focusWidget() != pBefore; }, kWaitMs))
            return pBefore;
        return QApplication::focusWidget();
    }
    static void Focus(QWidget* pWidget) {
        pWidget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};

// The fourteen units, group by group, each group's first unit first.
const std::vector<std::vector<int>> kGroups = {
    {IDC_FROM_MIN, IDC_FROM_SEC, IDC_FROM_MS},         {IDC_LENGTH_MIN, IDC_LENGTH_SEC, IDC_LENGTH_MS},
    {IDC_HEAD_BLANK_SEC, IDC_HEAD_BLANK_MS},           {IDC_FADE_IN_SEC, IDC_FADE_IN_MS},
    {IDC_FADE_OUT_SEC, IDC_FADE_OUT_MS},               {IDC_TAIL_BLANK_SEC, IDC_TAIL_BLANK_MS},
};

TEST_F(WmKeyboardTest, TabFromEveryTimeUnitGoesToTheNextGroupAndShiftTabToThePrevious) {
    // Past the first and the last group, Tab goes where it goes from their first units.
    Focus(Item(kGroups.back().front()));
    QWidget* pAfterLast = FocusAfter(XK_Tab);
    Focus(Item(kGroups.front().front()));
    QWidget* pBeforeFirst = FocusAfter(XK_Tab, {XK_Shift_L});
    ASSERT_NE(pAfterLast, Item(kGroups.back().front()));
    ASSERT_NE(pBeforeFirst, Item(kGroups.front().front()));

    for (size_t g = 0; g < kGroups.size(); ++g) {
        QWidget* pNext = g + 1 < kGroups.size() ? Item(kGroups[g + 1].front()) : pAfterLast;
        QWidget* pPrevious = g > 0 ? Item(kGroups[g - 1].front()) : pBeforeFirst;
        for (int nUnit : kGroups[g]) {
            SCOPED_TRACE(Item(nUnit)->accessibleName().toStdString());
            Focus(Item(nUnit));
            EXPECT_EQ(FocusAfter(XK_Tab), pNext) << "Tab";
            Focus(Item(nUnit));
            EXPECT_EQ(FocusAfter(XK_Tab, {XK_Shift_L}), pPrevious) << "Shift+Tab";
        }
    }
}

// The pixels of the screen where widget is that show the selection colour.
int HighlightPixels(const QWidget& widget) {
    const QPoint pt = widget.mapToGlobal(QPoint(0, 0));
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, pt.x(), pt.y(), widget.width(), widget.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = widget.palette().color(QPalette::Highlight).rgb();
    int nCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            nCount += (image.pixel(x, y) | 0xFF000000u) == (highlight | 0xFF000000u);
    }
    return nCount;
}

TEST_F(WmKeyboardTest, TheFocusedTimeUnitShowsTheSelectionColourOnTheScreen) {
    QWidget* pFromMin = Item(IDC_FROM_MIN);
    QWidget* pFromSec = Item(IDC_FROM_SEC);
    Focus(pFromMin);
    ASSERT_EQ(FocusAfter(XK_Right), pFromSec);
    const int nArea = pFromSec->width() * pFromSec->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return HighlightPixels(*pFromSec) > nArea / 3; }, kWaitMs))
        << HighlightPixels(*pFromSec) << " of " << nArea;
    EXPECT_EQ(HighlightPixels(*pFromMin), 0) << "the unit the focus left";
}

TEST_F(WmKeyboardTest, TheListSelectsAsItsFocusMovesItsKeysRemoveAndPreviewAndF6GoesBetweenTheWindows) {
    CTempDir wavs;
    QStringList files;
    for (const char* pszName : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        WriteBytes(wavs / pszName, MakeWav(1, 8000, 16, RampBytes(8000)));
        files.append(QString::fromStdString(wavs / pszName));
    }
    m_pDlg->AddSourceFiles(files);
    QListWidget& list = *m_pDlg->m_lbSource;
    auto selected = [&list] {
        QStringList names;
        for (const QListWidgetItem* pItem : list.selectedItems())
            names.append(pItem->text().section('/', -1));
        return names;
    };
    auto listed = [&list] {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names.append(list.item(i)->text().section('/', -1));
        return names;
    };
    // Each key, and the one entry selected after it, which has the focus.
    struct SStep {
        const char* pszKey;
        unsigned long nKeysym;
        std::vector<unsigned long> modifiers;
        QStringList listed;
        QString strSelected;  // empty: none
    };
    auto press = [&](const SStep& step) {
        SCOPED_TRACE(step.pszKey);
        SendKey(step.nKeysym, step.modifiers);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return listed() == step.listed &&
                       selected() == (step.strSelected.isEmpty() ? QStringList() : QStringList{step.strSelected});
            },
            kWaitMs))
            << listed().join(", ").toStdString() << " with " << selected().join(", ").toStdString() << " selected";
        const QListWidgetItem* pCurrent = list.currentItem();
        EXPECT_EQ(pCurrent ? pCurrent->text().section('/', -1) : QString(), step.strSelected) << "the focus";
        EXPECT_EQ(QApplication::focusWidget(), &list);
    };

    // Tab from the tab stop before the list.
    QWidget* pBefore = list.previousInFocusChain();
    while (!(pBefore->focusPolicy() & Qt::TabFocus) || !pBefore->isVisible())
        pBefore = pBefore->previousInFocusChain();
    Focus(pBefore);
    const QStringList abcd = {"a.wav", "b.wav", "c.wav", "d.wav"};
    const QStringList acd = {"a.wav", "c.wav", "d.wav"};
    const QStringList cd = {"c.wav", "d.wav"};
    const SStep steps[] = {
        {"Tab into the list", XK_Tab, {}, abcd, "a.wav"},
        {"Down", XK_Down, {}, abcd, "b.wav"},
        {"End", XK_End, {}, abcd, "d.wav"},
        {"Home", XK_Home, {}, abcd, "a.wav"},
        {"Page Down", XK_Page_Down, {}, abcd, "d.wav"},
        {"Up", XK_Up, {}, abcd, "c.wav"},
        {"Page Up", XK_Page_Up, {}, abcd, "a.wav"},
        {"Down again", XK_Down, {}, abcd, "b.wav"},
        {"Delete", XK_Delete, {}, acd, ""},
        {"Down after a removal", XK_Down, {}, acd, "a.wav"},
        {"Alt+M", XK_m, {XK_Alt_L}, cd, ""},
        {"Down to the first", XK_Down, {}, cd, "c.wav"},
    };
    for (const SStep& step : steps)
        press(step);

    // Space opens the preview of the selected entry and leaves the focus in
    // the list: the next arrow walks the list, and the preview follows.
    SendKey(XK_space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pDlg->m_pPreviewDlg && m_pDlg->m_pPreviewDlg->isVisible(); }, kWaitMs));
    CPreviewDlg& preview = *m_pDlg->m_pPreviewDlg;
    ASSERT_TRUE(WaitUntilFramed(preview));
    EXPECT_EQ(preview.Source(), wavs / "c.wav");
    press({"Down with the preview open", XK_Down, {}, cd, "d.wav"});
    EXPECT_EQ(preview.Source(), wavs / "d.wav");
    EXPECT_EQ(QApplication::activeWindow(), m_pDlg.data());

    // F6 and Ctrl+Tab go to the preview and back to the list.
    const std::pair<unsigned long, std::vector<unsigned long>> switchKeys[] = {{XK_F6, {}},
                                                                                       {XK_Tab, {XK_Control_L}}};
    for (const auto& [nKeysym, modifiers] : switchKeys) {
        SCOPED_TRACE(nKeysym);
        SendKey(nKeysym, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &preview; }, kWaitMs));
        SendKey(nKeysym, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_pDlg.data(); }, kWaitMs));
        EXPECT_EQ(QApplication::focusWidget(), &list) << QApplication::focusWidget()->metaObject()->className() << " " << GetDlgCtrlID(QApplication::focusWidget());
    }
}

}  // namespace
