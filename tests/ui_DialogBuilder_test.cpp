// SPDX-License-Identifier: MIT
// Dialog units from the font, the faces the template fonts stand for, and
// controls found by number.
#include "ui/kit/DialogBuilder.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/kit/Resources.h"
#include "ui/testing/UiApp.h"

TEST(DialogBuilder, DialogUnitsAreQuarterCharWidthsAndEighthCharHeights) {
    const SDialogBaseUnits units{7, 15};
    EXPECT_EQ(DialogUnitsToPixels(units, 4, 8, 64, 14), QRect(7, 15, 112, 26));
    // Halves round away from zero, as the platform's conversion does.
    EXPECT_EQ(DialogUnitsToPixels(units, 2, 4, 1, 1), QRect(4, 8, 2, 2));
}

TEST(DialogBuilder, TheJapaneseFaceHasJapaneseGlyphs) {
    UiApp();
    const QFont font = DialogFont("ＭＳ Ｐゴシック", 9);
    const QFontMetrics fm(font);
    for (const char* pszText : {"ﾊﾞｰｼﾞｮﾝ情報", "が プログラムと同じフォルダにありません。"})
        EXPECT_TRUE(fm.inFont(QString::fromUtf8(pszText).at(2))) << pszText << " in " << QFontInfo(font).family().toStdString();
    const SDialogBaseUnits units = DialogBaseUnits(font);
    EXPECT_GT(units.cxChar, 0);
    EXPECT_GT(units.cyChar, units.cxChar);
}

// Only a text that borrows glyphs from another font is drawn unhinted; the
// rest keep the desktop's hinting.
TEST(DialogBuilder, OnlyBorrowedGlyphsAreDrawnUnhinted) {
    UiApp();
    struct SCase {
        const char* pszFace;
        const char* pszSample;
        QFont::HintingPreference eExpected;
    };
    const SCase cases[] = {
        {"MS Sans Serif", "0 分 0 秒 0 ﾐﾘ秒", QFont::PreferNoHinting},
        {"MS Sans Serif", "0 min 0 s 0 ms", QFont::PreferDefaultHinting},
        {"ＭＳ Ｐゴシック", "0 分 0 秒 0 ﾐﾘ秒", QFont::PreferDefaultHinting},
    };
    for (const SCase& c : cases) {
        QLabel label;
        label.setFont(DialogFont(c.pszFace, 10));
        DrawBorrowedGlyphsUnhinted(&label, QString::fromUtf8(c.pszSample));
        EXPECT_EQ(label.font().hintingPreference(), c.eExpected) << c.pszFace << ": " << c.pszSample;
        // Nothing else of the font changes.
        QFont hinted = label.font();
        hinted.setHintingPreference(QFont::PreferDefaultHinting);
        EXPECT_EQ(hinted, DialogFont(c.pszFace, 10)) << c.pszFace;
    }
}

TEST(DialogBuilder, TheAboutBoxFromItsTemplate) {
    UiApp();
    QWidget dlg;
    BuildDialog(&dlg, *FindDialogTemplate(IDD_ABOUT));
    EXPECT_EQ(dlg.windowTitle(), LoadStringResource(IDS_ABOUT_CAPTION));
    auto* pOk = GetDlgItemAs<QPushButton>(&dlg, IDC_OK);
    ASSERT_NE(pOk, nullptr);
    EXPECT_TRUE(pOk->isDefault());
    // Texts are shown as they stand: no '&' is taken for a mnemonic.
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    bool bVersion = false;
    for (const QLabel* pLabel : labels)
        bVersion |= pLabel->text() == LoadStringResource(IDS_ABOUT_VERSION) && pLabel->textFormat() == Qt::PlainText;
    EXPECT_TRUE(bVersion);
    EXPECT_EQ(GetDlgItem(&dlg, 4242), nullptr);
}

TEST(DialogBuilder, TheReadmeTextHasTheTemplatesBarsOnly) {
    UiApp();
    QWidget dlg;
    BuildDialog(&dlg, *FindDialogTemplate(IDD_README));
    const QList<QPlainTextEdit*> edits = dlg.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(edits.size(), 1);
    QPlainTextEdit* pEdit = edits.front();
    EXPECT_EQ(pEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(pEdit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A line far wider than the box scrolls with the cursor, without a bar.
    pEdit->setPlainText(QString(400, QLatin1Char('x')));
    dlg.show();
    pEdit->moveCursor(QTextCursor::End);
    EXPECT_FALSE(pEdit->horizontalScrollBar()->isVisible());
    EXPECT_GT(pEdit->horizontalScrollBar()->value(), 0);
}
