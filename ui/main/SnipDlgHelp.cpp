// SPDX-License-Identifier: MIT
// The guide, the readme viewer and the about box.
#include "ui/main/SnipDlg.h"

#include "res/Strings.h"
#include "ui/help/GuideDlg.h"
#include "ui/help/ReadmeDlg.h"
#include "ui/kit/ChildWindow.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/Resources.h"

namespace {
const char kReadmeFileName[] = "readmesnw.txt";
}  // namespace

void CSnipDlg::OnGuide() { ShowGuide(); }

void CSnipDlg::ShowGuide() {
    CGuideDlg dlg(this);
    dlg.DoModal();
}

void CSnipDlg::ShowAbout() {
    CAboutDlg dlg(this);
    dlg.DoModal();
}

void CSnipDlg::OnReadme() { OpenReadme(kReadmeFileName, LoadResString(IDS_README_CAPTION)); }

void CSnipDlg::OpenReadme(std::string strFileName, std::string strCaption) {
    const EChildWindow eWindow = RaiseOrMake(m_pReadmeDlg);
    if (eWindow == EChildWindow::NoMemory) {
        ShowErrorBox(LoadResString(IDS_OUT_OF_MEMORY));
        return;
    }
    m_pReadmeDlg->m_strFileName = std::move(strFileName);
    m_pReadmeDlg->m_strCaption = std::move(strCaption);
    if (eWindow == EChildWindow::Raised) {
        // Edits made in the box are dropped: the file is read once more.
        m_pReadmeDlg->activateWindow();
        m_pReadmeDlg->Refresh();
        return;
    }
    m_pReadmeDlg->Create(this, m_settings);
    // The viewer may have ended while its box said the file cannot be read.
    if (m_pReadmeDlg)
        m_pReadmeDlg->show();
}

void CSnipDlg::ShowErrorBox(std::string strText) {
    const auto box =
        MakeMessageBox(this, QString::fromStdString(strText), LoadStringResource(IDS_ERROR_CAPTION), EMsgStyle::Plain);
    ModalSeam().RunMessageBox(*box);
}
