// SPDX-License-Identifier: MIT
// The six handles of the waveform picture: where they are drawn, which one
// the mouse takes, and the keys that choose and move them.
#include "ui/preview/PreviewViews.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kGripWidth = 8;
constexpr int kGripHeight = 11;
// A line this near the pointer takes it when no grip is under it.
constexpr int kGrabPixels = 4;

// Each handle's grip: its row from the top of the lanes (the bottom row for
// the segment's ends) and its side of the line, inside the zone it closes or
// opens, so that handles on one line keep grips of their own.
struct SGripPlace {
    int nRow;
    bool bRight;
};
constexpr SGripPlace kGripPlaces[kCutHandles] = {
    {2, true},   // segment start
    {0, false},  // head blank end
    {1, false},  // fade-in end
    {1, true},   // fade-out start
    {0, true},   // tail blank start
    {2, false},  // segment end
};

// Where a handle stands in the sample data, by the overlay, as the zones are drawn.
uint64_t HandleByte(const SPreviewOverlay& overlay, ECutHandle eHandle) {
    const auto& z = overlay.zones;
    switch (eHandle) {
    case ECutHandle::SegmentStart: return z[0].qwBegin;
    case ECutHandle::HeadBlankEnd: return z[0].qwEnd;
    case ECutHandle::FadeInEnd: return z[1].qwEnd;
    case ECutHandle::FadeOutStart: return z[3].qwBegin;
    case ECutHandle::TailBlankStart: return z[4].qwBegin;
    case ECutHandle::SegmentEnd: break;
    }
    return z[4].qwEnd;
}

ECutHandle HandleOf(size_t i) { return static_cast<ECutHandle>(i); }

}  // namespace

QRect CWavePicture::LanesRect() const { return QRect(0, 0, width(), height() - kRulerHeight); }

int CWavePicture::HandleX(ECutHandle eHandle) const {
    if (!m_overlay)
        return 0;
    const double dX = std::floor(XOfByte(HandleByte(*m_overlay, eHandle)));
    return static_cast<int>(std::clamp(dX, 0.0, static_cast<double>(width() - 1)));
}

QRect CWavePicture::HandleGrip(ECutHandle eHandle) const {
    const QRect rcLanes = LanesRect();
    const SGripPlace& place = kGripPlaces[static_cast<size_t>(eHandle)];
    const int x = HandleX(eHandle);
    const int y = place.nRow == 2 ? rcLanes.bottom() - kGripHeight : rcLanes.top() + 1 + place.nRow * (kGripHeight + 2);
    const int nLeft = std::clamp(place.bRight ? x + 1 : x - kGripWidth, 0, std::max(0, width() - kGripWidth));
    return QRect(nLeft, y, kGripWidth, kGripHeight);
}

std::optional<ECutHandle> CWavePicture::HandleAt(const QPoint& pt) const {
    if (!HasHandles())
        return std::nullopt;
    std::optional<ECutHandle> eBest;
    auto gripDistance = [&](ECutHandle eHandle) { return (HandleGrip(eHandle).center() - pt).manhattanLength(); };
    for (size_t i = 0; i < kCutHandles; ++i) {
        if (HandleGrip(HandleOf(i)).adjusted(-2, -2, 2, 2).contains(pt) &&
            (!eBest || gripDistance(HandleOf(i)) < gripDistance(*eBest)))
            eBest = HandleOf(i);
    }
    if (eBest)
        return eBest;
    int nBest = kGrabPixels + 1;
    for (size_t i = 0; i < kCutHandles; ++i) {
        const int nDistance = std::abs(pt.x() - HandleX(HandleOf(i)));
        if (nDistance < nBest || (eBest && nDistance == nBest && gripDistance(HandleOf(i)) < gripDistance(*eBest))) {
            nBest = nDistance;
            eBest = HandleOf(i);
        }
    }
    return eBest;
}

int64_t CWavePicture::MsAtX(int x) const {
    if (!m_summary || m_summary->fmt.rec.nAvgBytesPerSec == 0)
        return 0;
    const uint64_t qwByte = x >= Columns() ? Scale().End() * FrameBytes() : ByteAtX(x);
    const uint64_t nRate = m_summary->fmt.rec.nAvgBytesPerSec;
    return static_cast<int64_t>(qwByte / nRate * 1000 + (qwByte % nRate * 1000 + nRate - 1) / nRate);
}

void CWavePicture::SetCutTimes(const SCutTimes& times) {
    const SCutTimes old = m_times;
    m_times = times;
    for (size_t i = 0; i < kCutHandles; ++i) {
        if (HandleMs(old, HandleOf(i)) != HandleMs(times, HandleOf(i)))
            Announce(HandleOf(i), QAccessible::ValueChanged);
    }
}

void CWavePicture::AskHandleAt(ECutHandle eHandle, int64_t nMs) { emit HandleWanted(eHandle, nMs); }

void CWavePicture::Choose(std::optional<ECutHandle> eHandle) {
    if (eHandle == m_chosen)
        return;
    m_chosen = eHandle;
    update();
    if (m_chosen && hasFocus())
        Announce(*m_chosen, QAccessible::Focus);
}

void CWavePicture::ShowChosen() {
    if (!m_chosen || !HasHandles() || IsWholeView())
        return;
    const uint64_t nFrame = HandleByte(*m_overlay, *m_chosen) / FrameBytes();
    // The segment's end stands after its last frame: at the view's end it is shown.
    if (nFrame >= m_nViewFirst && nFrame <= m_nViewEnd)
        return;
    const uint64_t nFrames = m_nViewEnd - m_nViewFirst;
    const uint64_t nFirst = nFrame - std::min(nFrame, nFrames / 2);
    SetView(nFirst, nFirst + nFrames);
}

void CWavePicture::Announce(ECutHandle eHandle, QAccessible::Event eEvent) const {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* pPicture = QAccessible::queryAccessibleInterface(const_cast<CWavePicture*>(this));
    QAccessibleInterface* pHandle = pPicture ? pPicture->child(static_cast<int>(eHandle)) : nullptr;
    if (!pHandle)
        return;
    if (eEvent == QAccessible::ValueChanged) {
        QAccessibleValueChangeEvent event(pHandle, static_cast<qlonglong>(HandleMs(m_times, eHandle)));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(pHandle, eEvent);
        QAccessible::updateAccessibility(&event);
    }
}

// Each grip in the new file's blue, the chosen one in the selection colour
// with its line across the lanes while the picture has the focus; a handle
// outside the picture is held at its edge, drawn hollow.
void CWavePicture::PaintHandles(QPainter& painter) const {
    if (!HasHandles())
        return;
    const QRect rcLanes = LanesRect();
    for (size_t i = 0; i < kCutHandles; ++i) {
        const ECutHandle eHandle = HandleOf(i);
        const bool bChosen = hasFocus() && m_chosen == eHandle;
        const QColor color = bChosen ? palette().color(QPalette::Highlight) : QColor::fromRgb(PreviewColors::kNewFile);
        const QRect rcGrip = HandleGrip(eHandle);
        const int x = HandleX(eHandle);
        const double dX = XOfByte(HandleByte(*m_overlay, eHandle));
        const bool bOutside = dX < 0 || dX >= width();
        painter.setPen(QPen(color, 1));
        if (bChosen)
            painter.drawLine(x, rcLanes.top(), x, rcLanes.bottom());
        else if (kGripPlaces[i].nRow == 2)
            painter.drawLine(x, rcGrip.top() - 4, x, rcLanes.bottom());
        else
            painter.drawLine(x, rcLanes.top(), x, rcGrip.bottom() + 4);
        // A white rim keeps the grip apart from the waveform under it.
        painter.fillRect(rcGrip.adjusted(-1, -1, 1, 1), Qt::white);
        if (bOutside)
            painter.drawRect(rcGrip.adjusted(0, 0, -1, -1));
        else
            painter.fillRect(rcGrip, color);
    }
}

void CWavePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_summary) {
        QWidget::mousePressEvent(event);
        return;
    }
    SPress press;
    press.pt = event->position().toPoint();
    press.eHandle = HandleAt(press.pt);
    if (press.eHandle) {
        Choose(press.eHandle);
    } else if (HasHandles()) {
        press.bOnSegment = press.pt.x() >= HandleX(ECutHandle::SegmentStart) &&
                           press.pt.x() <= HandleX(ECutHandle::SegmentEnd);
        press.nFromMs = m_times.dwFrom;
    }
    m_press = press;
}

// Once a drag, each move asks for the handle where the pointer is, or for
// "from" as far from where it was as the pointer moved.
void CWavePicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    ShowTimeAt(pt.x());
    if (!m_press) {
        setCursor(HandleAt(pt) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    if (!m_press->bDragging && (pt - m_press->pt).manhattanLength() < kDragPixels)
        return;
    m_press->bDragging = true;
    if (m_press->eHandle)
        AskHandleAt(*m_press->eHandle, MsAtX(pt.x()));
    else if (m_press->bOnSegment)
        AskHandleAt(ECutHandle::SegmentStart, m_press->nFromMs + MsAtX(pt.x()) - MsAtX(m_press->pt.x()));
}

void CWavePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_press) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const SPress press = *m_press;
    m_press.reset();
    if (!press.bDragging && !press.eHandle)
        emit Clicked(press.pt.x());
}

// The arrows move the chosen handle by a millisecond, the unit every time
// has, with Shift by a second; up as right, down as left. Page Up and Page
// Down move it by the largest unit of its time: a minute for the segment's
// ends, a second for the zones.
void CWavePicture::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool bMinutes =
        m_chosen && (TimeOfHandle(*m_chosen) == ECutTime::From || TimeOfHandle(*m_chosen) == ECutTime::Length);
    int64_t nStepMs = 0;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: nStepMs = modifiers & Qt::ShiftModifier ? 1000 : 1; break;
    case Qt::Key_Left:
    case Qt::Key_Down: nStepMs = modifiers & Qt::ShiftModifier ? -1000 : -1; break;
    case Qt::Key_PageUp: nStepMs = bMinutes ? 60000 : 1000; break;
    case Qt::Key_PageDown: nStepMs = bMinutes ? -60000 : -1000; break;
    default: break;
    }
    if (!m_chosen || !HasHandles() || nStepMs == 0 || (modifiers & ~Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    AskHandleAt(*m_chosen, HandleMs(m_times, *m_chosen) + nStepMs);
    ShowChosen();
}

void CWavePicture::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const bool bTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (event->reason() == Qt::TabFocusReason)
        m_chosen = ECutHandle::SegmentStart;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_chosen = ECutHandle::SegmentEnd;
    else if (!m_chosen)
        m_chosen = ECutHandle::SegmentStart;
    if (bTab)
        ShowChosen();
    // Qt tells of the picture's own focus once this returns, which would
    // take a screen reader's focus off a handle told of here: the chosen
    // one is told after it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && m_chosen)
                Announce(*m_chosen, QAccessible::Focus);
        },
        Qt::QueuedConnection);
    update();
}

void CWavePicture::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool CWavePicture::focusNextPrevChild(bool bNext) {
    if (hasFocus() && HasHandles() && m_chosen) {
        const int nNext = static_cast<int>(*m_chosen) + (bNext ? 1 : -1);
        if (nNext >= 0 && nNext < static_cast<int>(kCutHandles)) {
            Choose(HandleOf(static_cast<size_t>(nNext)));
            ShowChosen();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(bNext);
}
