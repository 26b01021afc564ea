// SPDX-License-Identifier: MIT
// The guide, the readme viewer and the about box.
#include "ui/SnipDlg.h"

#include <new>

#include "res/Strings.h"
#include "ui/GuideDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalSeam.h"
#include "ui/ReadmeDlg.h"
#include "ui/Resources.h"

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
    if (m_pReadmeDlg) {
        // Edits made in the box are dropped: the file is read once more.
        if (m_pReadmeDlg->isMinimized())
            m_pReadmeDlg->showNormal();
        m_pReadmeDlg->m_strFileName = std::move(strFileName);
        m_pReadmeDlg->m_strCaption = std::move(strCaption);
        m_pReadmeDlg->raise();
        m_pReadmeDlg->activateWindow();
        m_pReadmeDlg->Refresh();
        return;
    }
    try {
        m_pReadmeDlg = new CReadmeDlg();
    } catch (const std::bad_alloc&) {
        ShowErrorBox(LoadResString(IDS_OUT_OF_MEMORY));
        return;
    }
    m_pReadmeDlg->m_strFileName = std::move(strFileName);
    m_pReadmeDlg->m_strCaption = std::move(strCaption);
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
