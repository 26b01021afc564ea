// SPDX-License-Identifier: MIT
// Every static text of every dialog fits its control at the scale and the
// font resolution the test runs under, in the design's texts and in English:
// the build runs it at 1, 1.5 and 2 and at 96, 120 and 144 dpi.
#include "ui/DialogBuilder.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "support/ShownLanguage.h"
#include "ui/testing/UiApp.h"

namespace {

// The width and height the text takes, each line on its own, in whole pixels.
QSize TextSize(const QWidget& control, const QString& strText) {
    const QFontMetricsF fm(control.font());
    qreal nWidth = 0;
    const QStringList lines = strText.split(QLatin1Char('\n'));
    for (const QString& strLine : lines)
        nWidth = std::max(nWidth, fm.horizontalAdvance(strLine));
    return QSize(static_cast<int>(std::ceil(nWidth)), static_cast<int>(std::ceil(fm.height() * lines.size())));
}

void ExpectEveryStaticTextFitsItsControl() {
    for (int nDialog : {IDD_MAIN, IDD_GUIDE, IDD_README, IDD_ABOUT}) {
        SCOPED_TRACE(nDialog);
        QWidget dlg;
        BuildDialog(&dlg, *FindDialogTemplate(nDialog));
        for (const QLabel* pLabel : dlg.findChildren<QLabel*>()) {
            if (pLabel->text().isEmpty())
                continue;
            const QSize size = TextSize(*pLabel, pLabel->text());
            const QRect rc = pLabel->contentsRect();
            EXPECT_LE(size.width(), rc.width()) << pLabel->text().toStdString();
            EXPECT_LE(size.height(), rc.height()) << pLabel->text().toStdString();
        }
        for (const QCheckBox* pBox : dlg.findChildren<QCheckBox*>())
            EXPECT_LE(pBox->sizeHint().width(), pBox->width()) << pBox->text().toStdString();
    }
}

TEST(TextsFit, EveryStaticTextFitsItsControl) {
    UiApp();
    ExpectEveryStaticTextFitsItsControl();
}

// The template's sizes hold the English texts too.
TEST(TextsFit, EveryEnglishTextFitsItsControl) {
    UiApp();
    CShownLanguage english("en_US.UTF-8");
    if (!english.LocaleExists())
        GTEST_SKIP() << english.SkipReason();
    ExpectEveryStaticTextFitsItsControl();
}

}  // namespace
