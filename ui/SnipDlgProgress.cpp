// The progress line: the label with the run's numbers and the bar for the
// bytes of the current file, repainted at once.
#include "ui/SnipDlg.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>

#include "ui/ProgressBar.h"

namespace {
// While a run holds the thread, the desktop still gets an answer at least this
// often, however long the bar stays on one column.
constexpr qint64 kMaxSilenceMs = 100;
}  // namespace

void CSnipDlg::UpdateProgress() {
    QString strLabel;
    if (m_nTotal != 0)
        strLabel = QStringLiteral("%1/%2 %3").arg(m_nDone).arg(m_nTotal).arg(QString::fromStdString(m_strCurName));
    QRegion rgnChanged;
    auto* pLabel = qobject_cast<QLabel*>(GetDlgItem(1048));
    if (pLabel && pLabel->text() != strLabel) {
        pLabel->setText(strLabel);
        rgnChanged += pLabel->geometry();
    }
    // Only a change of the bar's columns shows; a byte count alone does not.
    const int nFill = BarFill(m_rcBar.width(), m_nBytesDone, m_nBytesTotal);
    if (nFill != m_nBarShown) {
        m_nBarShown = nFill;
        rgnChanged += m_rcBar;
    }
    if (!rgnChanged.isEmpty())
        repaint(rgnChanged);
    if (m_runGuard.IsActive() && (!rgnChanged.isEmpty() || m_tmEventsHandled.hasExpired(kMaxSilenceMs))) {
        m_runGuard.HandlePendingEvents();
        m_tmEventsHandled.start();
    }
}

void CSnipDlg::DrawProgressBar() {
    QPainter painter(this);
    PaintProgressBar(painter, m_rcBar, m_nBytesDone, m_nBytesTotal);
}
