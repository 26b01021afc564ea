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
    m_pProgressBar = GetDlgItem(IDC_PROGRESS_BAR);
    if (m_pProgressBar)
        MakeProgressBarAccessible(*m_pProgressBar);
    if (m_pProgressLabel)
        MakeProgressLabelAccessible(*m_pProgressLabel);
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
    // A change is painted at once when a screen frame has passed since the
    // last paint, and always when the run is over; within a frame it is held
    // back, for the next paint or the next handling of pending events, which
    // show the newest state. A person sees no more, and on an X server every
    // paint is the server's work too: a batch of short files would otherwise
    // spend more time painting than cutting.
    const int nFill = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    const bool bNewFill = nFill != m_nBarShown;
    if (!bNewLabel && !bNewFill)
        return;
    const QRegion rgnChanged =
        (bNewLabel ? QRegion(m_pProgressLabel->geometry()) : QRegion()) + (bNewFill ? m_rcBar : QRect());
    const int64_t nNowMs = m_runGuard.NowMs();
    const bool bRunOver = m_nTotal == 0;
    if (bRunOver || !m_nLinePaintedMs || nNowMs - *m_nLinePaintedMs >= kProgressFrameMs) {
        m_nLinePaintedMs = nNowMs;
        repaint(rgnChanged);
    } else {
        update(rgnChanged);
    }
}

void CSnipDlg::NoteBarPainted(const QRegion& rgnPainted) {
    if (!rgnPainted.contains(m_rcBar))
        return;
    m_nBarShown = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    // Assistive technology hears the bar as it is painted, no more often.
    if (m_pProgressBar)
        SetProgressBarValue(*m_pProgressBar, BarPercent(m_nBytesDone, m_nBytesTotal));
}

void CSnipDlg::SetRunClock(CRunGuard::Clock clock) {
    m_runGuard.SetClock(std::move(clock));
    m_nLinePaintedMs.reset();  // a time of the old clock means nothing on the new one
}

void CSnipDlg::DrawProgressBar() {
    QPainter painter(this);
    PaintProgressBar(painter, m_rcBar, m_nBytesDone, m_nBytesTotal);
}
