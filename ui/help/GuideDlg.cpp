// SPDX-License-Identifier: MIT
#include "ui/help/GuideDlg.h"

#include <QPushButton>

#include <algorithm>

#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/ModalSeam.h"

// Builds small modal dialogs from numbered templates and fits the guide's frame to its picture.
// The base constructor makes the controls and ties OK to accept(); only then can the guide's
// constructor look them up and measure them. The fitting rule is a pure function of sizes and
// rectangles, and FitPicture applies its result to the widgets.
CSmallDlg::CSmallDlg(int nTemplateId, QWidget* pParent) : QDialog(pParent) {
    if (const SDlgTemplate* pTemplate = FindDialogTemplate(nTemplateId))
        BuildDialog(this, *pTemplate);
    if (auto* pOk = GetDlgItemAs<QPushButton>(this, IDC_OK))
        connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}

int CSmallDlg::DoModal() { return ModalSeam().RunDialog(*this); }

CGuideDlg::CGuideDlg(QWidget* pParent) : CSmallDlg(IDD_GUIDE, pParent) { FitPicture(); }

SGuideLayout FitGuideAroundPicture(const QSize& sizeDialog, const QRect& rcPicture, const QRect& rcOk) {
    const QPoint ptMargin = rcPicture.topLeft();
    // QRect::right() is left + width - 1. A picture at left 10, 200 wide, has right 209 and needs
    // a width of 209 + 1 + 10 = 220; at 219 this test holds.
    const bool bTooNarrow = rcPicture.right() + ptMargin.x() >= sizeDialog.width();
    const bool bOkOnPicture = rcOk.top() <= rcPicture.bottom();
    SGuideLayout layout{sizeDialog, rcOk};
    if (!bTooNarrow && !bOkOnPicture)
        return layout;
    layout.sizeDialog.setWidth(std::max(sizeDialog.width(), rcPicture.right() + 1 + ptMargin.x()));
    if (bOkOnPicture)
        layout.rcOk.moveTop(rcPicture.bottom() + 1 + ptMargin.y());
    // Uses the bottom of OK after its move, so the frame also encloses the lowered button.
    layout.sizeDialog.setHeight(std::max(sizeDialog.height(), layout.rcOk.bottom() + 1 + ptMargin.y()));
    layout.rcOk.moveLeft((layout.sizeDialog.width() - layout.rcOk.width()) / 2);
    return layout;
}

void CGuideDlg::FitPicture() {
    QWidget* pPicture = GetDlgItem(this, IDC_GUIDE_PICTURE);
    QWidget* pOk = GetDlgItem(this, IDC_OK);
    // Without both controls there is nothing to fit, and the template's size stays.
    if (!pPicture || !pOk)
        return;
    const SGuideLayout layout = FitGuideAroundPicture(size(), pPicture->geometry(), pOk->geometry());
    pOk->setGeometry(layout.rcOk);
    setFixedSize(layout.sizeDialog);
}

CAboutDlg::CAboutDlg(QWidget* pParent) : CSmallDlg(IDD_ABOUT, pParent) {}
