// SPDX-License-Identifier: MIT
#include "ui/RunGuard.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "platform/Interrupt.h"

namespace {
// What the event filter swallows while it blocks. Kinds not listed, such as paint and timer
// events, still reach their windows.
const QEvent::Type kUserInput[] = {
    QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
    QEvent::NonClientAreaMouseButtonPress, QEvent::NonClientAreaMouseButtonRelease,
    QEvent::NonClientAreaMouseButtonDblClick, QEvent::NonClientAreaMouseMove, QEvent::Wheel,
    QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride, QEvent::Shortcut, QEvent::InputMethod,
    QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd, QEvent::TouchCancel, QEvent::TabletPress,
    QEvent::TabletMove, QEvent::TabletRelease, QEvent::NativeGesture, QEvent::Gesture, QEvent::ContextMenu,
    QEvent::DragEnter, QEvent::DragMove, QEvent::DragLeave, QEvent::Drop, QEvent::HoverEnter,
    QEvent::HoverMove, QEvent::HoverLeave,
};

int64_t SteadyNowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so the differences KeepAlive
    // takes cannot go negative.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool IsUserInputEvent(int nEventType) {
    return std::find(std::begin(kUserInput), std::end(kUserInput), nEventType) != std::end(kUserInput);
}

CRunGuard::CRunGuard() : m_clock(SteadyNowMs) {}

// An empty function puts the steady clock back, so m_clock can always be called.
void CRunGuard::SetClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(SteadyNowMs); }

// A guard that goes away in mid-run still takes back the cursor, the filter and the run flag.
CRunGuard::~CRunGuard() {
    if (m_bActive)
        End();
}

void CRunGuard::Begin() {
    // A second Begin would push another override cursor, and the one restore in End would leave it
    // showing.
    if (m_bActive)
        return;
    m_bActive = true;
    m_bBlocking = true;
    // Counting starts here, so the first KeepAlive without bNow handles nothing until
    // kEventsEveryMs have passed.
    m_nHandledMs = m_clock();
    SetRunInProgress(true);
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CRunGuard::End() {
    if (!m_bActive)
        return;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    m_bActive = false;
    m_bBlocking = false;
    SetRunInProgress(false);
}

void CRunGuard::HandlePendingEvents() {
    // User input is fetched as well, so that eventFilter can drop it now; left out here, it would
    // wait in the queue and take effect after the run.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CRunGuard::KeepAlive(bool bNow) {
    if (!m_bActive)
        return;
    const int64_t nNowMs = m_clock();
    if (!bNow && nNowMs - m_nHandledMs < kEventsEveryMs)
        return;
    HandlePendingEvents();
    // The clock is read again because handling takes time itself: the interval counts from its
    // end, and slow painting does not make the next call due at once.
    m_nHandledMs = m_clock();
}

// A pause inside another finds blocking already off and does nothing, at either end; only the
// outer one turns it on again.
CRunGuard::CPause::CPause(CRunGuard& guard) : m_guard(guard), m_bWasBlocking(guard.m_bBlocking) {
    if (!m_bWasBlocking)
        return;
    m_guard.m_bBlocking = false;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

CRunGuard::CPause::~CPause() {
    if (!m_bWasBlocking)
        return;
    // Override cursors form a stack: taking off the arrow shows the wait cursor from Begin again.
    QApplication::restoreOverrideCursor();
    m_guard.m_bBlocking = true;
}

bool CRunGuard::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (!m_bBlocking)
        return QObject::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::Close) {
        // Ignoring the event tells the sender that the close was refused; returning true keeps it
        // from the window's own handler.
        pEvent->ignore();
        return true;
    }
    return IsUserInputEvent(pEvent->type());
}
