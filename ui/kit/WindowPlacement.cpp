// SPDX-License-Identifier: MIT
#include "ui/kit/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

#include "settings/SnipSettings.h"
#include "settings/WindowPlace.h"

namespace {

SRect ToSRect(const QRect& rc) { return SRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()}; }

QRect PrimaryScreenRect() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->geometry() : QRect();
}

// The primary screen less the panels and docks that windows keep clear of.
QRect PrimaryWorkArea() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}

QPoint CentredFrameTopLeft(const QSize& frame) {
    const SRect rcFrame{0, 0, frame.width(), frame.height()};
    const SRect rc = PlaceCentredWindow(rcFrame, ToSRect(PrimaryScreenRect()), ToSRect(PrimaryWorkArea()));
    return QPoint(rc.left, rc.top);
}

QPoint RestoredFrameTopLeft(const CSnipSettings& settings, int nDialogId, const QSize& sizeFrame) {
    const SRect rcFrame{0, 0, sizeFrame.width(), sizeFrame.height()};
    const std::optional<SRect> rcPlace =
        settings.RestoreWindowPlacement(nDialogId, rcFrame, ToSRect(PrimaryScreenRect()));
    return rcPlace ? QPoint(rcPlace->left, rcPlace->top) : CentredFrameTopLeft(sizeFrame);
}

// Placed by the program, and by its frame's corner, also while the window
// manager has not yet said how large the frame is.
void PlaceFrame(QWidget* pWindow, const QPoint& ptFrame) {
    pWindow->move(ptFrame);
    pWindow->windowHandle()->setFramePosition(ptFrame);
}

// Places a window once more at its first exposure when its frame has turned
// out larger than it was when the window was placed; then goes.
class CPlaceWhenFramed : public QObject {
public:
    using PlaceRule = std::function<QPoint(const QSize& sizeFrame)>;

    CPlaceWhenFramed(QWidget* pWindow, const QSize& sizePlaced, PlaceRule rule)
        : QObject(pWindow), m_pWindow(pWindow), m_sizePlaced(sizePlaced), m_rule(std::move(rule)) {
        pWindow->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Expose && m_pWindow->windowHandle()->isExposed()) {
            pWatched->removeEventFilter(this);
            const QSize sizeFrame = m_pWindow->frameGeometry().size();
            if (sizeFrame != m_sizePlaced)
                PlaceFrame(m_pWindow, m_rule(sizeFrame));
            deleteLater();
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QWidget* m_pWindow;
    QSize m_sizePlaced;
    PlaceRule m_rule;
};

}  // namespace

SRect NormalFrameRect(const QWidget* pWindow) {
    // A fixed-size window is never maximized, and a minimized one keeps the
    // geometry it had on screen.
    return ToSRect(pWindow->frameGeometry());
}

void RestoreWindowPlacement(const CSnipSettings& settings, int nDialogId, QWidget* pWindow) {
    if (!pWindow)
        return;
    // With its platform window made, the window knows its frame where the
    // platform can tell it before the window is shown.
    pWindow->winId();
    const QSize sizeFrame = pWindow->frameGeometry().size();
    PlaceFrame(pWindow, RestoredFrameTopLeft(settings, nDialogId, sizeFrame));
    // Most window managers add the frame only when the window is first shown;
    // the rule then runs again with the frame's real size, so that a centred
    // window is centred and one at the screen's edge stays inside.
    new CPlaceWhenFramed(pWindow, sizeFrame, [&settings, nDialogId](const QSize& sizeFramed) {
        return RestoredFrameTopLeft(settings, nDialogId, sizeFramed);
    });
}

void SaveWindowPlacement(CSnipSettings& settings, int nDialogId, const QWidget* pWindow) {
    if (pWindow)
        settings.SaveWindowPlacement(nDialogId, NormalFrameRect(pWindow));
}

QPoint FrameCornerInside(const QPoint& ptFrame, const QSize& sizeFrame, const QRect& rcArea) {
    if (rcArea.isEmpty())
        return ptFrame;
    const int x = std::max(rcArea.left(), std::min(ptFrame.x(), rcArea.left() + rcArea.width() - sizeFrame.width()));
    const int y = std::max(rcArea.top(), std::min(ptFrame.y(), rcArea.top() + rcArea.height() - sizeFrame.height()));
    return QPoint(x, y);
}

void PlaceOwnedWindow(QWidget* pWindow, const QWidget* pOwner, FrameCornerRule rule) {
    if (!pWindow)
        return;
    pWindow->winId();
    auto corner = [pOwner, rule = std::move(rule)](const QSize& sizeFrame) {
        const QScreen* pScreen = pOwner && pOwner->screen() ? pOwner->screen() : QGuiApplication::primaryScreen();
        const QRect rcWork = pScreen ? pScreen->availableGeometry() : QRect();
        return FrameCornerInside(rule(sizeFrame, rcWork), sizeFrame, rcWork);
    };
    const QSize sizeFrame = pWindow->frameGeometry().size();
    PlaceFrame(pWindow, corner(sizeFrame));
    new CPlaceWhenFramed(pWindow, sizeFrame, corner);
}
