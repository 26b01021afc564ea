// SPDX-License-Identifier: MIT
// The progress line: the label with the run's numbers and the bar for the
// bytes of the current file, repainted at once.
#include "ui/SnipDlg.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>

#include <utility>

#include "ui/ProgressAccessible.h"
#include "ui/ProgressBar.h"

void CSnipDlg::InitProgressLine() {
    m_pProgressLabel = qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_LABEL));
    if (QWidget* pBar = GetDlgItem(IDC_PROGRESS_BAR))
        MakeProgressBarAccessible(*pBar);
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
    // A new label, a file's last state and the cleared bar are painted before
    // the run goes on; a bar that only moved on, at most once a screen frame:
    // on an X server every paint is the server's work too. A change held back is
    // painted by the next paint or the next handling of pending events.
    const int nFill = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    const bool bNewFill = nFill != m_nBarShown;
    const int64_t nNowMs = m_runGuard.NowMs();
    const bool bBarNow = bNewFill && (bNewLabel || m_nBytesTotal == 0 || m_nBytesDone >= m_nBytesTotal ||
                                      !m_nBarPaintedMs || nNowMs - *m_nBarPaintedMs >= kBarFrameMs);
    if (bBarNow)
        m_nBarPaintedMs = nNowMs;
    if (bNewLabel)
        repaint(QRegion(m_pProgressLabel->geometry()) + (bBarNow ? m_rcBar : QRect()));
    else if (bBarNow)
        repaint(m_rcBar);
    else if (bNewFill)
        update(m_rcBar);
}

void CSnipDlg::NoteBarPainted(const QRegion& rgnPainted) {
    if (!rgnPainted.contains(m_rcBar))
        return;
    m_nBarShown = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    // Assistive technology hears the bar as it is painted, no more often.
    if (QWidget* pBar = GetDlgItem(IDC_PROGRESS_BAR))
        SetProgressBarValue(*pBar, BarPercent(m_nBytesDone, m_nBytesTotal));
}

void CSnipDlg::SetRunClock(CRunGuard::Clock clock) {
    m_runGuard.SetClock(std::move(clock));
    m_nBarPaintedMs.reset();  // a time of the old clock means nothing on the new one
}

void CSnipDlg::DrawProgressBar() {
    QPainter painter(this);
    PaintProgressBar(painter, m_rcBar, m_nBytesDone, m_nBytesTotal);
}
