// SPDX-License-Identifier: MIT
#pragma once
// An up-down control without a buddy: two arrow buttons stacked, a range and
// a position. The owner keeps and shows the value; before every step the
// control asks the owner whether it may move.

#include <QPointer>
#include <QWidget>

#include "ui/widgets/SpinRepeatClock.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the control tells its owner before a step: where it stands and by how
// much it means to move.
struct SUpDownNotify {
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    // The owner's answer: 0 lets the step happen, 1 refuses it.
    using DeltaPosHandler = std::function<int(const SUpDownNotify&)>;

    // Held-button timing: the first repeat after kRepeatDelayMs, then one
    // every kRepeatIntervalMs.
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatIntervalMs = 50;

    explicit CSpinButtonCtrl(QWidget* parent = nullptr);
    ~CSpinButtonCtrl() override;

    // Both bounds are taken as 16-bit values; the up arrow moves toward
    // nUpper. The position is held inside the new range.
    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The low 16 bits of nPos as a signed value, held at the nearest bound
    // when outside the range. Returns the previous position.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }

    void SetDeltaPosHandler(DeltaPosHandler handler) { m_onDeltaPos = std::move(handler); }

    // Moves the position by nDelta after asking the owner, as a click does;
    // false when the owner refuses. For assistive technology, which steps
    // the control without a mouse.
    bool StepBy(int nDelta);

    // The text that says what the position means (the group's time), read
    // out with the control; and the controls the left and right arrow keys
    // move the focus to. None is owned.
    void SetDescribedBy(const QWidget* pText) { m_pDescribedBy = pText; }
    const QWidget* DescribedBy() const { return m_pDescribedBy; }
    void SetNeighbours(QWidget* pLeft, QWidget* pRight);
    // nullptr puts the system clock back. The clock is not owned.
    void SetRepeatClock(ISpinRepeatClock* pClock);

    // The step size of an arrow held for nHeldMs.
    static int AccelStep(int64_t nHeldMs);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class EArrow { None, Up, Down };

    EArrow ArrowAt(const QPoint& pt) const;
    QRect ArrowRect(EArrow arrow) const;
    ISpinRepeatClock& Clock() const;
    // Asks the owner, then moves by nSteps toward the arrow's end.
    void Step(EArrow arrow, int nSteps);
    void OnRepeatTick();
    void StopHold();
    // Tells assistive technology that the position moved.
    void AnnounceValue();

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    DeltaPosHandler m_onDeltaPos;
    QPointer<const QWidget> m_pDescribedBy;
    QPointer<QWidget> m_pLeft;
    QPointer<QWidget> m_pRight;

    std::unique_ptr<ISpinRepeatClock> m_pSystemClock;
    ISpinRepeatClock* m_pClock = nullptr;

    EArrow m_heldArrow = EArrow::None;  // the arrow pressed with the mouse
    bool m_bOverHeld = false;           // the cursor still over it
    int64_t m_nHoldStartMs = 0;
    EArrow m_keyArrow = EArrow::None;   // the arrow key held down
    int64_t m_nKeyStartMs = 0;
};
