// Start: the batch run over the listed files, with the window as its host.
#include "ui/SnipDlg.h"

#include <QListWidget>

void CSnipDlg::OnStart() {}

SRunInputs CSnipDlg::ReadControls() {
    UpdateData(true);
    return SRunInputs();
}

void CSnipDlg::ShowTrimmedNames(const std::string&, const std::string&) {}

int CSnipDlg::GetEntryCount() const { return m_lbSource ? m_lbSource->count() : 0; }

std::string CSnipDlg::GetEntryText(int nIndex) const {
    const QListWidgetItem* pItem = m_lbSource ? m_lbSource->item(nIndex) : nullptr;
    return pItem ? pItem->text().toStdString() : std::string();
}

EMsgButton CSnipDlg::ShowMessage(const SBatchMessage&) { return EMsgButton::Ok; }

void CSnipDlg::FocusPrefix() {}

void CSnipDlg::BeginRun() {}

void CSnipDlg::EndRun() {}
