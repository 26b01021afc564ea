// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressLine.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <utility>

#include "engine/ProgressTarget.h"
#include "ui/widgets/ProgressBar.h"

CProgressLine::CProgressLine(QWidget* pParent) : QWidget(pParent) {
    // Clicks, menus and drops go to the window beneath, as on the free area
    // of the window the bar is painted on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void CProgressLine::Attach(QLabel* pLabel, QFrame* pFrame, const CProgressTarget& bytes,
                           std::function<int64_t()> nowMs) {
    m_pLabel = pLabel;
    m_pBytes = &bytes;
    m_nowMs = std::move(nowMs);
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

// A file's bytes call this hundreds of times with the same numbers: the text
// is made only when they change.
bool CProgressLine::SetLabel(int32_t nDone, int32_t nTotal, const std::string& strName) {
    if (!m_pLabel)
        return false;
    if (nDone == m_nLabelDone && nTotal == m_nLabelTotal && strName == m_strLabelFile)
        return false;
    m_nLabelDone = nDone;
    m_nLabelTotal = nTotal;
    m_strLabelFile = strName;
    QString strLabel;
    if (nTotal != 0)
        strLabel = QStringLiteral("%1/%2 %3").arg(nDone).arg(nTotal).arg(QString::fromStdString(strName));
    if (m_pLabel->text() == strLabel)
        return false;
    m_pLabel->setText(strLabel);
    return true;
}

void CProgressLine::Show(int32_t nDone, int32_t nTotal, const std::string& strName) {
    const bool bNewLabel = SetLabel(nDone, nTotal, strName);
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
    if (!pWindow || !m_nowMs)
        return;
    const int64_t nNowMs = m_nowMs();
    const bool bRunOver = nTotal == 0;
    if (bRunOver || !m_nPaintedMs || nNowMs - *m_nPaintedMs >= kProgressFrameMs) {
        m_nPaintedMs = nNowMs;
        m_bHeldForEvents = false;
        pWindow->repaint((bNewLabel ? QRegion(m_pLabel->geometry()) : QRegion()) +
                         (bNewFill ? geometry() : QRect()));
        return;
    }
    // A change already waiting for its paint needs no second request: the
    // paint shows what stands then.
    const bool bHoldLabel = bNewLabel && !m_bLabelHeld;
    const bool bHoldBar = bNewFill && !m_bBarHeld;
    if (!bHoldLabel && !bHoldBar)
        return;
    m_bLabelHeld = m_bLabelHeld || bHoldLabel;
    m_bBarHeld = m_bBarHeld || bHoldBar;
    m_bHeldForEvents = true;
    pWindow->update((bHoldLabel ? QRegion(m_pLabel->geometry()) : QRegion()) + (bHoldBar ? geometry() : QRect()));
}

// Otherwise the next change after the events would be painted at once, a
// second paint within the frame of theirs.
void CProgressLine::NoteEventsHandled() {
    if (!m_bHeldForEvents || !m_nowMs)
        return;
    m_bHeldForEvents = false;
    m_nPaintedMs = m_nowMs();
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
    m_bBarHeld = false;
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
        if (static_cast<QPaintEvent*>(pEvent)->region().contains(m_pLabel->rect()))
            m_bLabelHeld = false;
        const QString strName = m_pLabel->text().isEmpty() ? m_strLabelName : m_pLabel->text();
        // Setting the name tells assistive technology of the change.
        if (m_pLabel->accessibleName() != strName)
            m_pLabel->setAccessibleName(strName);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
