// SPDX-License-Identifier: MIT
// Every text of every dialog (static texts, check boxes, buttons, group
// titles) fits its control, as the style draws it, at the scale, the font
// resolution and in the locale the test runs under, each with the font
// fontconfig picks for that locale (IPA Gothic for Japanese): the build runs
// it in C, en_US.UTF-8 and ja_JP.UTF-8, at 1, 1.5 and 2 and at 72 to 144 dpi.
// Where a text made its control wider, no control lies on another that did
// not in the template, and every control stays inside its group and the
// window. The guide shows its whole picture, and OK below it.
#include "ui/kit/DialogBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "res/Translation.h"
#include "support/ShownLanguage.h"
#include "res/Strings.h"
#include "ui/help/GuideDlg.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Resources.h"
#include "ui/testing/UiApp.h"

namespace {

// The width and height the text takes, each line on its own, in whole
// pixels; '&' marks a mnemonic, as buttons and check boxes show it.
QSize TextSize(const QFont& font, const QString& strText, bool bMnemonic) {
    const QFontMetricsF fm(font);
    qreal nWidth = 0;
    const QStringList lines = strText.split(QLatin1Char('\n'));
    for (const QString& strLine : lines) {
        const qreal nLine = bMnemonic ? fm.size(Qt::TextShowMnemonic, strLine).width() : fm.horizontalAdvance(strLine);
        nWidth = std::max(nWidth, nLine);
    }
    return QSize(static_cast<int>(std::ceil(nWidth)), static_cast<int>(std::ceil(fm.height() * lines.size())));
}

// A text and the rectangle the style gives it inside its control.
struct STextPlace {
    QString strText;
    QSize sizeText;
    QRect rcRoom;
};

std::optional<STextPlace> TextPlace(const QWidget& control) {
    QStyle* pStyle = control.style();
    if (const auto* pLabel = qobject_cast<const QLabel*>(&control); pLabel && !pLabel->text().isEmpty())
        return STextPlace{pLabel->text(), TextSize(pLabel->font(), pLabel->text(), false), pLabel->contentsRect()};
    if (const auto* pBox = qobject_cast<const QCheckBox*>(&control)) {
        QStyleOptionButton opt;
        opt.initFrom(pBox);
        opt.text = pBox->text();
        const QRect rc = pStyle->subElementRect(QStyle::SE_CheckBoxContents, &opt, pBox);
        return STextPlace{pBox->text(), TextSize(pBox->font(), pBox->text(), true), rc};
    }
    if (const auto* pButton = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton opt;
        opt.initFrom(pButton);
        opt.text = pButton->text();
        if (pButton->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect rc = pStyle->subElementRect(QStyle::SE_PushButtonContents, &opt, pButton);
        return STextPlace{pButton->text(), TextSize(pButton->font(), pButton->text(), true), rc};
    }
    if (const auto* pGroup = qobject_cast<const QGroupBox*>(&control); pGroup && !pGroup->title().isEmpty()) {
        // The title's own rectangle must lie inside the box, not only hold the text.
        QStyleOptionGroupBox opt;
        opt.initFrom(pGroup);
        opt.text = pGroup->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect rcTitle = pStyle->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, pGroup);
        return STextPlace{pGroup->title(), TextSize(pGroup->font(), pGroup->title(), true),
                          rcTitle.intersected(pGroup->rect())};
    }
    return std::nullopt;
}

std::string Name(const QWidget& control) {
    if (const auto place = TextPlace(control))
        return place->strText.toStdString();
    return control.metaObject()->className() + std::string(" ") + std::to_string(GetDlgCtrlID(&control));
}

bool IsGroup(const SDlgControl& c) { return c.eKind == ECtlKind::GroupBox; }

void ExpectEveryTextFitsAndNothingOverlaps(const QWidget& dlg) {
    const QList<QWidget*> controls = dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* pControl : controls) {
        const auto place = TextPlace(*pControl);
        if (!place)
            continue;
        SCOPED_TRACE(place->strText.toStdString());
        EXPECT_LE(place->sizeText.width(), place->rcRoom.width());
        EXPECT_LE(place->sizeText.height(), place->rcRoom.height());
        if (const auto* pBox = qobject_cast<const QCheckBox*>(pControl)) {
            EXPECT_LE(pBox->sizeHint().width(), pBox->width());
        }
    }
    // Where two controls lie apart in the template, they lie apart in the
    // window; a control inside a group stays inside it; nothing leaves the window.
    for (const QWidget* pA : controls) {
        const SDlgControl* pTa = TemplateControlOf(pA);
        ASSERT_NE(pTa, nullptr);
        EXPECT_TRUE(dlg.rect().contains(pA->geometry())) << Name(*pA);
        for (const QWidget* pB : controls) {
            const SDlgControl* pTb = TemplateControlOf(pB);
            if (pA >= pB && !IsGroup(*pTa))
                continue;
            const QRect rcTa = DialogUnitsToPixels(BuiltDialogBaseUnits(&dlg), pTa->x, pTa->y, pTa->cx, pTa->cy);
            const QRect rcTb = DialogUnitsToPixels(BuiltDialogBaseUnits(&dlg), pTb->x, pTb->y, pTb->cx, pTb->cy);
            if (IsGroup(*pTa) && pA != pB && rcTa.contains(rcTb)) {
                EXPECT_TRUE(pA->geometry().contains(pB->geometry())) << Name(*pB) << " in " << Name(*pA);
            } else if (pA < pB && !rcTa.intersects(rcTb)) {
                EXPECT_FALSE(pA->geometry().intersects(pB->geometry())) << Name(*pA) << " on " << Name(*pB);
            }
        }
    }
}

void ExpectEveryTextFitsItsControl() {
    SCOPED_TRACE("the dialogs' font: " + QFontInfo(DialogFont("MS Sans Serif", 8)).family().toStdString());
    for (int nDialog : {IDD_MAIN, IDD_README, IDD_ABOUT, IDD_PREVIEW}) {
        SCOPED_TRACE(nDialog);
        QWidget dlg;
        BuildDialog(&dlg, *FindDialogTemplate(nDialog));
        ExpectEveryTextFitsAndNothingOverlaps(dlg);
    }
    // The guide fits itself around its picture, OK below it.
    CGuideDlg guide(nullptr);
    const QWidget* pPicture = GetDlgItem(&guide, IDC_GUIDE_PICTURE);
    const QWidget* pOk = GetDlgItem(&guide, IDC_OK);
    ASSERT_TRUE(pPicture && pOk);
    EXPECT_TRUE(guide.rect().contains(pPicture->geometry())) << "the whole picture";
    EXPECT_TRUE(guide.rect().contains(pOk->geometry())) << "OK inside";
    EXPECT_GT(pOk->geometry().top(), pPicture->geometry().bottom()) << "OK below the picture";
    ExpectEveryTextFitsAndNothingOverlaps(guide);
}

// The finishing box's last line, a file's name, keeps its lowest pixels:
// nothing is drawn on the label's last row of pixels, where they would be cut.
TEST(TextsFit, TheFinishingBoxKeepsItsLastLineWhole) {
    UiApp();
    StartTranslation(BuildCatalogueFolder());
    QWidget owner;
    const QString strText = LoadStringResource(IDS_FINISHED) + "\n\n" +
                            QString::fromStdString(LoadResPlural(IDS_SHORTER_FILES, 1)) +
                            NameLines({QStringLiteral("cut_a.wav")}, 3);
    auto box = MakeMessageBox(&owner, strText, LoadStringResource(IDS_APP_NAME), EMsgStyle::Plain);
    box->show();
    QApplication::processEvents();
    QLabel* pLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(pLabel, nullptr);
    const QImage image = pLabel->grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    int nInk = 0;
    for (int x = 0; x < image.width(); ++x)
        nInk += image.pixel(x, image.height() - 1) != ground ? 1 : 0;
    EXPECT_EQ(nInk, 0) << "pixels drawn on the last row of " << image.height();
}

// The texts the process's locale shows, in its font.
TEST(TextsFit, EveryTextOfTheLocaleFitsItsControl) {
    UiApp();
    StartTranslation(BuildCatalogueFolder());
    ExpectEveryTextFitsItsControl();
}

// The English texts in the locale's font: a user who asks for them by
// LANGUAGE in a Japanese locale sees them so.
TEST(TextsFit, EveryEnglishTextFitsItsControl) {
    UiApp();
    CShownLanguage english("en_US.UTF-8");
    if (!english.LocaleExists())
        GTEST_SKIP() << english.SkipReason();
    ExpectEveryTextFitsItsControl();
}

}  // namespace
