#include "ui/GuideDlg.h"

#include <QPushButton>

#include <algorithm>

#include "res/Dialogs.h"
#include "ui/DialogBuilder.h"
#include "ui/ModalSeam.h"

CSmallDlg::CSmallDlg(int nTemplateId, QWidget* pParent) : QDialog(pParent) {
    if (const SDlgTemplate* pTemplate = FindDialogTemplate(nTemplateId))
        BuildDialog(this, *pTemplate);
    if (auto* pOk = GetDlgItemAs<QPushButton>(this, IDC_OK))
        connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}

int CSmallDlg::DoModal() { return ModalSeam().RunDialog(*this); }

CGuideDlg::CGuideDlg(QWidget* pParent) : CSmallDlg(IDD_GUIDE, pParent) { FitPicture(); }

// The picture keeps its own pixels whatever the dialog font makes of the
// template. Where it would reach past the frame or under the OK button, the
// dialog grows around it with the picture's own margin, and OK moves below
// it, centred as the template centres it.
void CGuideDlg::FitPicture() {
    QWidget* pPicture = GetDlgItem(this, IDC_NONE);
    QWidget* pOk = GetDlgItem(this, IDC_OK);
    if (!pPicture || !pOk)
        return;
    const QRect rcPicture = pPicture->geometry();
    const QPoint ptMargin = rcPicture.topLeft();
    QRect rcOk = pOk->geometry();
    const bool bTooNarrow = rcPicture.right() + ptMargin.x() >= width();
    const bool bOkOnPicture = rcOk.top() <= rcPicture.bottom();
    if (!bTooNarrow && !bOkOnPicture)
        return;
    QSize size = this->size();
    size.setWidth(std::max(size.width(), rcPicture.right() + 1 + ptMargin.x()));
    if (bOkOnPicture)
        rcOk.moveTop(rcPicture.bottom() + 1 + ptMargin.y());
    size.setHeight(std::max(size.height(), rcOk.bottom() + 1 + ptMargin.y()));
    rcOk.moveLeft((size.width() - rcOk.width()) / 2);
    pOk->setGeometry(rcOk);
    setFixedSize(size);
}

CAboutDlg::CAboutDlg(QWidget* pParent) : CSmallDlg(IDD_ABOUT, pParent) {}
