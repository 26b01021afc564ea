// SPDX-License-Identifier: MIT
// The progress line: the label with the run's numbers and the bar for the
// bytes of the current file, repainted at once.
#include "ui/SnipDlg.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>

#include "ui/ProgressBar.h"

void CSnipDlg::InitProgressLine() {
    m_pProgressLabel = qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_LABEL));
    // The etched frame draws only its edge; masked to that edge it takes no
    // part in repainting the label and the bar inside it.
    if (auto* pFrame = qobject_cast<QFrame*>(GetDlgItem(IDC_PROGRESS_FRAME))) {
        const QRect rcAll = pFrame->rect();
        const int n = pFrame->frameWidth();
        pFrame->setMask(QRegion(rcAll) - QRegion(rcAll.adjusted(n, n, -n, -n)));
    }
}

void CSnipDlg::UpdateProgress() {
    QString strLabel;
    if (m_nTotal != 0)
        strLabel = QStringLiteral("%1/%2 %3").arg(m_nDone).arg(m_nTotal).arg(QString::fromStdString(m_strCurName));
    bool bNewLabel = false;
    if (m_pProgressLabel && m_pProgressLabel->text() != strLabel) {
        m_pProgressLabel->setText(strLabel);
        bNewLabel = true;
    }
    // Only a change of the bar's columns shows; a byte count alone does not.
    const int nFill = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    const bool bNewFill = nFill != m_nBarShown;
    m_nBarShown = nFill;
    // Painted before returning: the run does not go back to the event loop.
    if (bNewLabel)
        repaint(QRegion(m_pProgressLabel->geometry()) + (bNewFill ? m_rcBar : QRect()));
    else if (bNewFill)
        repaint(m_rcBar);
    m_bLabelChanged = m_bLabelChanged || bNewLabel;
}

void CSnipDlg::DrawProgressBar() {
    QPainter painter(this);
    PaintProgressBar(painter, m_rcBar, m_nBytesDone, m_nBytesTotal);
}
