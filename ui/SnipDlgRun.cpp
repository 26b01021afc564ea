// Start: the batch run over the listed files, with the window as its host.
#include "ui/SnipDlg.h"

#include <QListWidget>

#include "batch/BatchRun.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalSeam.h"

void CSnipDlg::OnStart() {
    // Start cannot be pressed during a run; a second call would nest one.
    if (m_runGuard.IsActive())
        return;
    RunBatch(*this);
}

SRunInputs CSnipDlg::ReadControls() {
    // The edits never hold more than their 5 bytes, so the exchange passes.
    UpdateData(true);
    SRunInputs inputs;
    inputs.strPrefix = m_strPrefix;
    inputs.strSuffix = m_strSuffix;
    inputs.bReplace = m_bReplace != 0;
    inputs.params = CurrentCutParams();
    return inputs;
}

// The members keep the trimmed texts until the next exchange; the edits show
// what the user typed.
void CSnipDlg::ShowTrimmedNames(const std::string& strPrefix, const std::string& strSuffix) {
    m_strPrefix = strPrefix;
    m_strSuffix = strSuffix;
}

int CSnipDlg::GetEntryCount() const { return m_lbSource ? m_lbSource->count() : 0; }

std::string CSnipDlg::GetEntryText(int nIndex) const {
    const QListWidgetItem* pItem = m_lbSource ? m_lbSource->item(nIndex) : nullptr;
    return pItem ? pItem->text().toStdString() : std::string();
}

EMsgButton CSnipDlg::ShowMessage(const SBatchMessage& msg) {
    auto box = MakeMessageBox(this, QString::fromStdString(MessageBoxText(msg)),
                              QString::fromStdString(msg.strCaption), msg.eStyle);
    // The user answers the box: input passes and the arrow shows while it is open.
    CRunGuard::CPause pause(m_runGuard);
    return RunAnswer(msg.eStyle, ModalSeam().RunMessageBox(*box));
}

void CSnipDlg::FocusPrefix() {
    if (QWidget* pPrefix = GetDlgItem(IDC_PREFIX))
        pPrefix->setFocus(Qt::OtherFocusReason);
}

void CSnipDlg::BeginRun() { m_runGuard.Begin(); }

void CSnipDlg::EndRun() { m_runGuard.End(); }
