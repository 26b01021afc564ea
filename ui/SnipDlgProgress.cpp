// The progress line: the label with the run's numbers and the bar for the
// bytes of the current file, repainted at once.
#include "ui/SnipDlg.h"

#include <QLabel>

void CSnipDlg::UpdateProgress() {
    QString strLabel;
    if (m_nTotal != 0)
        strLabel = QStringLiteral("%1/%2 %3").arg(m_nDone).arg(m_nTotal).arg(QString::fromStdString(m_strCurName));
    if (auto* pLabel = qobject_cast<QLabel*>(GetDlgItem(1048)))
        pLabel->setText(strLabel);
    repaint(m_rcBar);
}

void CSnipDlg::DrawProgressBar() {}
