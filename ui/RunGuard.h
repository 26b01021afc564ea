#pragma once
// While a batch run holds the one thread, the program takes no input and no
// window closes, yet every window keeps answering the desktop: pending paint,
// expose and window-manager events are handled whenever the run reports
// progress. The wait cursor shows for as long as the run lasts, and the arrow
// while one of the run's questions is open. An interruption (SIGTERM, say)
// ends the process at once for as long as the run lasts (platform/Interrupt.h).

#include <QObject>

class CRunGuard : public QObject {
    Q_OBJECT
public:
    CRunGuard() = default;
    ~CRunGuard() override;

    void Begin();
    void End();
    bool IsActive() const { return m_bActive; }

    // Handles what is pending, with user input thrown away and close requests
    // refused.
    void HandlePendingEvents();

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
    bool m_bActive = false;
    bool m_bBlocking = false;  // active and no question open
};

// Events a person makes: keys, the mouse, the wheel, touch, pens, drags from
// other programs, context menus and shortcuts.
bool IsUserInputEvent(int nEventType);
