// SPDX-License-Identifier: MIT
#include "ui/main/RunGuard.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "platform/Interrupt.h"

namespace {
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
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool IsUserInputEvent(int nEventType) {
    return std::find(std::begin(kUserInput), std::end(kUserInput), nEventType) != std::end(kUserInput);
}

CRunGuard::CRunGuard() : m_clock(SteadyNowMs) {}

void CRunGuard::SetClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(SteadyNowMs); }

CRunGuard::~CRunGuard() {
    if (m_bActive)
        End();
}

void CRunGuard::Begin(const QWidget* pWindow) {
    if (m_bActive)
        return;
    m_pWindow = pWindow;
    m_bStopRequested = false;
    m_bActive = true;
    m_bBlocking = true;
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
    m_pWindow = nullptr;
    SetRunInProgress(false);
}

bool CRunGuard::TakeStopRequest() {
    const bool bRequested = m_bStopRequested;
    m_bStopRequested = false;
    return bRequested;
}

void CRunGuard::HandlePendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool CRunGuard::KeepAlive(bool bNow) {
    if (!m_bActive)
        return false;
    const int64_t nNowMs = m_clock();
    if (!bNow && nNowMs - m_nHandledMs < kEventsEveryMs)
        return false;
    HandlePendingEvents();
    m_nHandledMs = m_clock();
    return true;
}

CRunGuard::CPause::CPause(CRunGuard& guard) : m_guard(guard), m_bWasBlocking(guard.m_bBlocking) {
    if (!m_bWasBlocking)
        return;
    m_guard.m_bBlocking = false;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

CRunGuard::CPause::~CPause() {
    if (!m_bWasBlocking)
        return;
    QApplication::restoreOverrideCursor();
    m_guard.m_bBlocking = true;
}

// Whether pWatched, a widget or a platform window, lies in the run's window
// or, with bOwned, in a window it owns (the preview, say).
bool CRunGuard::IsInRunWindow(const QObject* pWatched, bool bOwned) const {
    const QWidget* pWidget = nullptr;
    if (pWatched->isWidgetType()) {
        pWidget = static_cast<const QWidget*>(pWatched);
    } else if (pWatched->isWindowType()) {
        for (const QWidget* pTop : QApplication::topLevelWidgets()) {
            if (pTop->windowHandle() == pWatched)
                pWidget = pTop;
        }
    }
    for (; pWidget; pWidget = bOwned ? pWidget->window()->parentWidget() : nullptr) {
        if (pWidget->window() == m_pWindow)
            return true;
    }
    return false;
}

// Escape typed in the run's window or, while no question of the run is open
// (the question's own box takes its Escape), a window it owns; or the run
// window's close box. Both reach the platform window first, then the widget:
// a key from the keyboard comes to the window's QWindow before any widget
// sees it, one sent by the program to the widget alone.
bool CRunGuard::IsStopRequest(const QObject* pWatched, const QEvent* pEvent) const {
    if (!m_pWindow)
        return false;
    if (pEvent->type() == QEvent::Close)
        return pWatched == m_pWindow || pWatched == m_pWindow->windowHandle();
    if (pEvent->type() != QEvent::KeyPress || !IsInRunWindow(pWatched, m_bBlocking))
        return false;
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    return pKey->key() == Qt::Key_Escape && pKey->modifiers() == Qt::NoModifier;
}

bool CRunGuard::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (m_bActive && IsStopRequest(pWatched, pEvent)) {
        // The window never closes during a run, not even while a question
        // is open; then the request is dropped: the question is already there.
        m_bStopRequested = m_bStopRequested || m_bBlocking;
        pEvent->ignore();
        return true;
    }
    if (!m_bBlocking)
        return QObject::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::Close) {
        pEvent->ignore();
        return true;
    }
    return IsUserInputEvent(pEvent->type());
}
