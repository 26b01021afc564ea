// SPDX-License-Identifier: MIT
#pragma once
// While a batch run holds the one thread, the program takes no input and no
// window closes, yet every window keeps answering the desktop: pending paint,
// expose and window-manager events are handled whenever the run pauses to
// ask whether to stop. Escape and the close box of the run's own window are
// kept as a request to stop, for the run to ask about there. The wait cursor
// shows for as long as the run lasts, and the arrow while one of the run's
// questions is open. An interruption (SIGTERM, say)
// ends the process at once for as long as the run lasts (platform/Interrupt.h).

#include <QObject>

class QWidget;

#include <cstdint>
#include <functional>

class CRunGuard : public QObject {
    Q_OBJECT
public:
    // Pending events are handled at least this often while a run pauses.
    static constexpr int64_t kEventsEveryMs = 20;
    // Milliseconds of a steady clock.
    using Clock = std::function<int64_t()>;

    CRunGuard();
    ~CRunGuard() override;

    // pWindow is the window whose Escape key and close box ask to stop the
    // run, Escape also in the windows it owns; none when nothing may.
    void Begin(const QWidget* pWindow = nullptr);
    void End();
    bool IsActive() const { return m_bActive; }
    // Whether Escape or the close box asked to stop since the last call. One
    // asked while a question of the run is open is not kept.
    bool TakeStopRequest();

    // Handles what is pending, with user input thrown away and close requests
    // refused.
    void HandlePendingEvents();
    // Called where the run pauses: handles what is pending when bNow
    // or when kEventsEveryMs have passed since it last did (or since Begin);
    // nothing outside a run. Often enough to look alive, seldom enough to
    // cost the run nothing. True when it handled them.
    bool KeepAlive(bool bNow);
    // The system's steady clock unless a test sets its own.
    void SetClock(Clock clock);
    int64_t NowMs() const { return m_clock(); }

    // Input passes again while a modal question of the run is open.
    class CPause {
    public:
        explicit CPause(CRunGuard& guard);
        ~CPause();
        CPause(const CPause&) = delete;
        CPause& operator=(const CPause&) = delete;

    private:
        CRunGuard& m_guard;
        bool m_bWasBlocking;
    };

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool IsStopRequest(const QObject* pWatched, const QEvent* pEvent) const;
    bool IsInRunWindow(const QObject* pWatched, bool bOwned) const;

    const QWidget* m_pWindow = nullptr;
    bool m_bStopRequested = false;
    bool m_bActive = false;
    bool m_bBlocking = false;  // active and no question open
    Clock m_clock;
    int64_t m_nHandledMs = 0;  // when pending events were last handled
};

// Events a person makes: keys, the mouse, the wheel, touch, pens, drags from
// other programs, context menus and shortcuts.
bool IsUserInputEvent(int nEventType);
