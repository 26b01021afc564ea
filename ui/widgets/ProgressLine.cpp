// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressLine.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "engine/ProgressTarget.h"
#include "ui/widgets/ProgressBar.h"

CProgressLine::CProgressLine(QWidget* pParent) : QWidget(pParent) {
    // Clicks, menus and drops go to the window beneath, as on the free area
    // of the window the bar is painted on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void CProgressLine::Attach(QLabel* pLabel, QFrame* pFrame, const CProgressTarget& bytes) {
    m_pLabel = pLabel;
    m_pBytes = &bytes;
    if (m_pLabel) {
        m_strLabelName = m_pLabel->accessibleName();
        m_pLabel->installEventFilter(this);
    }
    // The etched frame draws only its edge; masked to that edge it takes no
    // part in repainting the label and the bar inside it.
    if (pFrame) {
        const QRect rcAll = pFrame->rect();
        const int n = pFrame->frameWidth();
        pFrame->setMask(QRegion(rcAll) - QRegion(rcAll.adjusted(n, n, -n, -n)));
    }
}

int CProgressLine::Fill() const { return m_pBytes ? BarFill(width(), m_pBytes->m_nBytesDone, m_pBytes->m_nBytesTotal) : -1; }

void CProgressLine::Show(int32_t nDone, int32_t nTotal, const std::string& strName,
                         const std::function<int64_t()>& nowMs) {
    QString strLabel;
    if (nTotal != 0)
        strLabel = QStringLiteral("%1/%2 %3").arg(nDone).arg(nTotal).arg(QString::fromStdString(strName));
    bool bNewLabel = false;
    if (m_pLabel && m_pLabel->text() != strLabel) {
        m_pLabel->setText(strLabel);
        bNewLabel = true;
    }
    // Only a change of the bar's columns shows; a byte count alone does not.
    // A change is painted at once when a screen frame has passed since the
    // last paint, and always when the run is over; within a frame it is held
    // back, for the next paint or the next handling of pending events, which
    // show the newest state. A person sees no more, and on an X server every
    // paint is the server's work too: a batch of short files would otherwise
    // spend more time painting than cutting.
    const bool bNewFill = Fill() != m_nShown;
    if (!bNewLabel && !bNewFill)
        return;
    // Label and bar in one paint of the window beneath them.
    QWidget* pWindow = parentWidget();
    if (!pWindow)
        return;
    const QRegion rgnChanged =
        (bNewLabel ? QRegion(m_pLabel->geometry()) : QRegion()) + (bNewFill ? geometry() : QRect());
    const int64_t nNowMs = nowMs();
    const bool bRunOver = nTotal == 0;
    if (bRunOver || !m_nPaintedMs || nNowMs - *m_nPaintedMs >= kProgressFrameMs) {
        m_nPaintedMs = nNowMs;
        pWindow->repaint(rgnChanged);
    } else {
        pWindow->update(rgnChanged);
    }
}

void CProgressLine::paintEvent(QPaintEvent* event) {
    if (window()->isMinimized() || !m_pBytes)
        return;
    QPainter painter(this);
    PaintProgressBar(painter, rect(), m_pBytes->m_nBytesDone, m_pBytes->m_nBytesTotal);
    // Whatever paints the bar whole, the run or the desktop, leaves it as
    // BarFill says.
    if (!event->region().contains(rect()))
        return;
    m_nShown = Fill();
    // Assistive technology hears the bar as it is painted, no more often.
    const int nPercent = BarPercent(m_pBytes->m_nBytesDone, m_pBytes->m_nBytesTotal);
    if (nPercent == m_nPercent)
        return;
    m_nPercent = nPercent;
    QAccessibleValueChangeEvent change(this, nPercent);
    QAccessible::updateAccessibility(&change);
}

bool CProgressLine::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pLabel && pEvent->type() == QEvent::Paint) {
        const QString strName = m_pLabel->text().isEmpty() ? m_strLabelName : m_pLabel->text();
        // Setting the name tells assistive technology of the change.
        if (m_pLabel->accessibleName() != strName)
            m_pLabel->setAccessibleName(strName);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
