// Start: the batch run over the listed files, with the window as its host.
#include "ui/SnipDlg.h"

#include <QListWidget>

#include "batch/BatchRun.h"
#include "res/Strings.h"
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
    return ShowRunMessage(msg.strText, msg.strCaption, msg.eStyle);
}

EMsgButton CSnipDlg::ShowRunMessage(const std::string& strText, const std::string& strCaption, EMsgStyle eStyle) {
    auto box = MakeMessageBox(this, QString::fromStdString(strText), QString::fromStdString(strCaption), eStyle);
    // The user answers the box: input passes and the arrow shows while it is open.
    CRunGuard::CPause pause(m_runGuard);
    return RunAnswer(eStyle, ModalSeam().RunMessageBox(*box));
}

void CSnipDlg::FocusPrefix() {
    if (QWidget* pPrefix = GetDlgItem(1005))
        pPrefix->setFocus(Qt::OtherFocusReason);
}

void CSnipDlg::BeginRun() {
    m_bStopRun = false;
    m_runGuard.Begin(this);
}

bool CSnipDlg::ShouldStop() {
    m_runGuard.KeepAlive(false);
    if (m_bStopRun || !m_runGuard.TakeStopRequest())
        return m_bStopRun;
    m_bStopRun = ShowRunMessage(LoadResString(IDS_STOP_QUESTION), LoadResString(IDS_APP_NAME),
                                EMsgStyle::Question) == EMsgButton::Yes;
    return m_bStopRun;
}

void CSnipDlg::EndRun() { m_runGuard.End(); }
