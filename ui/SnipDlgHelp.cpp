// The guide, the readme viewer and the about box.
#include "ui/SnipDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "ui/ModalSeam.h"

namespace {
// A plain box with one OK button, owned by pOwner.
void ShowPlainBox(QWidget* pOwner, const QString& strCaption, const QString& strText) {
    QDialog dlg(pOwner);
    dlg.setWindowTitle(strCaption);
    auto* pLayout = new QVBoxLayout(&dlg);
    pLayout->addWidget(new QLabel(strText, &dlg));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    pLayout->addWidget(pButtons);
    ModalSeam().RunDialog(dlg);
}
}  // namespace

void CSnipDlg::OnGuide() { ShowGuide(); }

void CSnipDlg::ShowGuide() { ShowPlainBox(this, QStringLiteral("Guide"), QString()); }

void CSnipDlg::ShowAbout() {
    ShowPlainBox(this, QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"), QStringLiteral("My Snipwright  Ver 1.12"));
}

void CSnipDlg::OnReadme() {}

void CSnipDlg::OpenReadme(std::string, std::string) {}

void CSnipDlg::ShowErrorBox(std::string strText) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), QString::fromStdString(strText), QMessageBox::Ok, this);
    ModalSeam().RunMessageBox(box);
}
