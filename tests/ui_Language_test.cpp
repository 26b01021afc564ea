// SPDX-License-Identifier: MIT
// The window as a user with an English locale sees it: its texts, the time
// texts, its menu, a message box, the guide, the about box and the English
// readme, with nothing Japanese anywhere.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

#include "support/ShownLanguage.h"
#include "support/WavFixture.h"
#include "ui/help/GuideDlg.h"
#include "ui/help/ReadmeDlg.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"

namespace {

// Every text a window shows: its caption and its controls' words.
QStringList ShownTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QAbstractButton* pButton : window.findChildren<QAbstractButton*>())
        texts << pButton->text();
    for (const QLabel* pLabel : window.findChildren<QLabel*>())
        texts << pLabel->text();
    for (const QGroupBox* pGroup : window.findChildren<QGroupBox*>())
        texts << pGroup->title();
    for (const QPlainTextEdit* pEdit : window.findChildren<QPlainTextEdit*>())
        texts << pEdit->toPlainText();
    texts.removeAll(QString());
    return texts;
}

// Texts with any character beyond ASCII: Japanese, in an English window.
QStringList NotAscii(const QStringList& texts) {
    QStringList found;
    for (const QString& strText : texts) {
        if (std::any_of(strText.begin(), strText.end(), [](QChar c) { return c.unicode() > 0x7F; }))
            found << strText;
    }
    return found;
}

class LanguageTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }
    QString TextOf(int nId) const { return Item<QLabel>(nId)->text(); }

    CShownLanguage m_english{"en_US.UTF-8"};
};

TEST_F(LanguageTest, AnEnglishUserMeetsNoJapaneseText) {
    if (!m_english.LocaleExists())
        GTEST_SKIP() << m_english.SkipReason();
    // Both readmes beside the program: the English one is shown.
    WriteBytes(ProgramFolder() + "readmesnw.txt", {0xE5, 0x8E, 0x9F, '\n'});
    WriteBytes(ProgramFolder() + "readmesnw.en.txt", {'E', 'n', 'g', 'l', 'i', 's', 'h', '\n'});
    StoreCutParams(CutParamBlock());  // no guide at start
    CWatchedDlg& dlg = Open();
    QStringList texts = ShownTexts(dlg);
    EXPECT_EQ(TextOf(IDC_FROM_TEXT), "0 min 0 s 0 ms");
    EXPECT_EQ(TextOf(IDC_LENGTH_TEXT), "1 min 30 s 0 ms");
    EXPECT_EQ(TextOf(IDC_FADE_OUT_TEXT), "4 s 0 ms");

    for (const QAction* pAction : dlg.GetSystemMenu()->actions())
        texts << pAction->text();
    EXPECT_TRUE(texts.contains("&About My Snipwright..."));

    Item<QPushButton>(IDC_START)->click();  // no sources listed
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].strText, "No wave files listed.");
    EXPECT_EQ(m_seam.m_boxes[0].strCaption, "Error");
    texts << m_seam.m_boxes[0].strText << m_seam.m_boxes[0].strCaption;

    CGuideDlg guide(&dlg);
    CAboutDlg about(&dlg);
    texts << ShownTexts(guide) << ShownTexts(about);
    EXPECT_EQ(about.windowTitle(), "About My Snipwright");

    dlg.OnReadme();
    ASSERT_NE(dlg.m_pReadmeDlg, nullptr);
    const QStringList readme = ShownTexts(*dlg.m_pReadmeDlg);
    EXPECT_EQ(readme, QStringList({"My Snipwright Readme", "OK", "English\n"}));
    texts << readme;

    EXPECT_EQ(NotAscii(texts), QStringList());
}

}  // namespace
