// SPDX-License-Identifier: MIT
#include "ui/widgets/SpinButtonCtrl.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace {

// The system's clock and one single-shot timer.
class CSystemRepeatClock : public ISpinRepeatClock {
public:
    // The elapsed time runs from construction and is never restarted, so only differences between
    // two NowMs() readings carry meaning. The timer fires once per start, so a repeat lasts only
    // as long as each tick schedules the next.
    CSystemRepeatClock() {
        m_elapsed.start();
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The tick may schedule the next one; take it out first.
            std::function<void()> onTick = std::move(m_onTick);
            // A moved-from std::function has an unspecified state, so it is emptied explicitly.
            // This must come before the call, or it would wipe the tick that the callback
            // schedules.
            m_onTick = nullptr;
            if (onTick)
                onTick();
        });
    }
    int64_t NowMs() const override { return m_elapsed.elapsed(); }
    void ScheduleTick(int nDelayMs, std::function<void()> onTick) override {
        // Starting a running QTimer restarts it, so the new delay and callback replace the pending
        // ones together.
        m_onTick = std::move(onTick);
        m_timer.start(nDelayMs);
    }
    void CancelTick() override {
        m_timer.stop();
        m_onTick = nullptr;
    }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_onTick;
};

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536 and 65535 becomes -1.
int ToSigned16(int nValue) { return static_cast<int16_t>(static_cast<uint16_t>(nValue & 0xFFFF)); }

}  // namespace

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_pSystemClock(std::make_unique<CSystemRepeatClock>()) {
    m_pClock = m_pSystemClock.get();
    // Arrow keys work once it is clicked; Tab passes it by unless its
    // dialog gives it a tab stop.
    setFocusPolicy(Qt::ClickFocus);
}

// A pending tick holds this pointer, so it is cancelled here. A clock given to SetRepeatClock must
// therefore still exist if an arrow is held at this point.
CSpinButtonCtrl::~CSpinButtonCtrl() { StopHold(); }

void CSpinButtonCtrl::SetRange(int nLower, int nUpper) {
    m_nLower = ToSigned16(nLower);
    m_nUpper = ToSigned16(nUpper);
    // The bounds may be reversed, while std::clamp needs the smaller one first.
    m_nPos = std::clamp(m_nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    update();
}

void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const {
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CSpinButtonCtrl::SetPos(int nPos) {
    int nOld = m_nPos;
    // The owner's handler is not asked here, so the owner can set the position without being
    // called back. In a range of 0 to 59, 65535 is read as -1 and held at 0.
    m_nPos = std::clamp(ToSigned16(nPos), std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    update();
    if (m_nPos != nOld)
        AnnounceValue();
    return nOld;
}

void CSpinButtonCtrl::SetNeighbours(QWidget* pLeft, QWidget* pRight) {
    m_pLeft = pLeft;
    m_pRight = pRight;
}

void CSpinButtonCtrl::AnnounceValue() {
    QAccessibleValueChangeEvent event(this, m_nPos);
    QAccessible::updateAccessibility(&event);
}

void CSpinButtonCtrl::SetRepeatClock(ISpinRepeatClock* pClock) {
    // The hold ends before the switch, so that the cancel reaches the clock that has the tick.
    StopHold();
    m_pClock = pClock ? pClock : m_pSystemClock.get();
}

ISpinRepeatClock& CSpinButtonCtrl::Clock() const { return *m_pClock; }

int CSpinButtonCtrl::AccelStep(int64_t nHeldMs) {
    // The platform's default acceleration: 1, then 5 after 2 s, 20 after 5 s.
    if (nHeldMs >= 5000)
        return 20;
    if (nHeldMs >= 2000)
        return 5;
    return 1;
}

QSize CSpinButtonCtrl::sizeHint() const {
    // About 9 x 12 dialog units of an 8-point face.
    return QSize(14, 20);
}

CSpinButtonCtrl::EArrow CSpinButtonCtrl::ArrowAt(const QPoint& pt) const {
    if (!rect().contains(pt))
        return EArrow::None;
    // ArrowRect splits at the same row, so clicks match what is painted. At a height of 21 the up
    // arrow has rows 0 to 9 and the down arrow the other 11.
    return pt.y() < height() / 2 ? EArrow::Up : EArrow::Down;
}

QRect CSpinButtonCtrl::ArrowRect(EArrow arrow) const {
    int nHalf = height() / 2;
    if (arrow == EArrow::Up)
        return QRect(0, 0, width(), nHalf);
    return QRect(0, nHalf, width(), height() - nHalf);
}

void CSpinButtonCtrl::Step(EArrow arrow, int nSteps) {
    // Up means toward m_nUpper, which may be the smaller bound: in a range of 59 to 0, up with 5
    // steps gives a delta of -5.
    int nToward = m_nUpper >= m_nLower ? 1 : -1;
    StepBy((arrow == EArrow::Up ? nToward : -nToward) * nSteps);
}

bool CSpinButtonCtrl::StepBy(int nDelta) {
    // The handler gets the delta before clamping: at 58 in a range of 0 to 59, a step of 5 is
    // reported as 5 though the position stops at 59. Without a handler every step is allowed.
    if (m_onDeltaPos && m_onDeltaPos(SUpDownNotify{m_nPos, nDelta}) != 0)
        return false;
    // Read after the handler has run, so a position set from inside it is where the step starts.
    const int nOld = m_nPos;
    m_nPos = std::clamp(m_nPos + nDelta, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    update();
    if (m_nPos != nOld)
        AnnounceValue();
    return true;
}

void CSpinButtonCtrl::OnRepeatTick() {
    if (m_heldArrow == EArrow::None)
        return;
    EArrow arrow = m_heldArrow;
    // Scheduled before the step, because the step calls the owner. If the handler disables the
    // control, StopHold cancels this tick; scheduled afterwards, it would outlive the hold.
    Clock().ScheduleTick(kRepeatIntervalMs, [this] { OnRepeatTick(); });
    // Sliding off the arrow pauses the repeat; coming back resumes it.
    if (m_bOverHeld)
        Step(arrow, AccelStep(Clock().NowMs() - m_nHoldStartMs));
}

void CSpinButtonCtrl::StopHold() {
    if (m_heldArrow != EArrow::None)
        Clock().CancelTick();
    m_heldArrow = EArrow::None;
    m_bOverHeld = false;
    update();
}

void CSpinButtonCtrl::mousePressEvent(QMouseEvent* event) {
    EArrow arrow = ArrowAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || arrow == EArrow::None || m_heldArrow != EArrow::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The hold is complete before the first step runs the owner's handler, so a handler that
    // disables the control ends it cleanly.
    m_heldArrow = arrow;
    m_bOverHeld = true;
    m_nHoldStartMs = Clock().NowMs();
    Clock().ScheduleTick(kRepeatDelayMs, [this] { OnRepeatTick(); });
    update();
    Step(arrow, 1);
}

void CSpinButtonCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_heldArrow == EArrow::None)
        return;
    // Leaving the arrow keeps the hold and its start time, so time spent off it still counts
    // toward the acceleration.
    bool bOver = ArrowAt(event->position().toPoint()) == m_heldArrow;
    if (bOver != m_bOverHeld) {
        m_bOverHeld = bOver;
        update();
    }
}

void CSpinButtonCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        StopHold();
}

void CSpinButtonCtrl::keyPressEvent(QKeyEvent* event) {
    // A neighbour that is unset or destroyed reads as null, and the key then goes on to the base
    // class.
    QWidget* pNeighbour = event->key() == Qt::Key_Left ? m_pLeft.data() : event->key() == Qt::Key_Right ? m_pRight.data() : nullptr;
    if (pNeighbour) {
        pNeighbour->setFocus(Qt::OtherFocusReason);
        return;
    }
    EArrow arrow = event->key() == Qt::Key_Up     ? EArrow::Up
                   : event->key() == Qt::Key_Down ? EArrow::Down
                                                  : EArrow::None;
    if (arrow == EArrow::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key held down repeats through the keyboard and grows as a held button does.
    if (!event->isAutoRepeat() || m_keyArrow != arrow) {
        // An auto-repeat also gets here when its first press was not seen by this control, since
        // m_keyArrow is then None; the step starts from 1 again.
        m_keyArrow = arrow;
        m_nKeyStartMs = Clock().NowMs();
    }
    Step(arrow, AccelStep(Clock().NowMs() - m_nKeyStartMs));
}

void CSpinButtonCtrl::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat can send releases too; ending the hold on those would reset the acceleration
    // each time.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        m_keyArrow = EArrow::None;
    QWidget::keyReleaseEvent(event);
}

void CSpinButtonCtrl::focusOutEvent(QFocusEvent* event) {
    // The key's release goes to whichever widget has the focus by then, so the key hold ends here.
    m_keyArrow = EArrow::None;
    update();
    QWidget::focusOutEvent(event);
}

void CSpinButtonCtrl::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CSpinButtonCtrl::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse release, so without this the arrow would go on repeating.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        StopHold();
    QWidget::changeEvent(event);
}

void CSpinButtonCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The focused unit's arrows take the selection colour, seen at a glance
    // among the fourteen, with the style's focus frame around them.
    const bool bFocus = hasFocus();
    for (EArrow arrow : {EArrow::Up, EArrow::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        if (bFocus)
            button.palette.setBrush(QPalette::Button, palette().highlight());
        button.rect = ArrowRect(arrow);
        bool bDown = m_heldArrow == arrow && m_bOverHeld;
        button.state |= bDown ? QStyle::State_Sunken : QStyle::State_Raised;
        // Neither arrow draws its own focus mark; one frame around both is drawn last.
        button.state &= ~QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);

        // A style may ignore the palette's button brush, so the inside is filled directly, leaving
        // a one-pixel edge of the bevel.
        if (bFocus)
            painter.fillRect(button.rect.adjusted(1, 1, -1, -1), palette().highlight());

        QStyleOption arrowOption;
        arrowOption.initFrom(this);
        if (bFocus) {
            // Styles differ in the role they draw the arrow with, so all three are set.
            for (QPalette::ColorRole eRole : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
                arrowOption.palette.setBrush(eRole, palette().highlightedText());
        }
        arrowOption.rect = button.rect.adjusted(2, 2, -2, -2);
        if (bDown)
            arrowOption.rect.translate(1, 1);
        arrowOption.state &= ~QStyle::State_HasFocus;
        style()->drawPrimitive(arrow == EArrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrowOption, &painter, this);
    }
    if (bFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
