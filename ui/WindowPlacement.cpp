#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "settings/SnipSettings.h"

namespace {

SRect ToSRect(const QRect& rc) { return SRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()}; }

QRect PrimaryScreenRect(bool bAvailable) {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return QRect();
    return bAvailable ? pScreen->availableGeometry() : pScreen->geometry();
}

// Centred on the primary screen, then moved inside its available area where
// it would stick out, left and top edges first.
QPoint CentredFrameTopLeft(const QSize& frame) {
    const QRect rcScreen = PrimaryScreenRect(false);
    const QRect rcWork = PrimaryScreenRect(true);
    int x = rcScreen.left() + (rcScreen.width() - frame.width()) / 2;
    int y = rcScreen.top() + (rcScreen.height() - frame.height()) / 2;
    x = std::max(x, rcWork.left());
    y = std::max(y, rcWork.top());
    x = std::min(x, rcWork.left() + rcWork.width() - frame.width());
    y = std::min(y, rcWork.top() + rcWork.height() - frame.height());
    return QPoint(x, y);
}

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
    const SRect rcFrame = NormalFrameRect(pWindow);
    const std::optional<SRect> rcPlace =
        settings.RestoreWindowPlacement(nDialogId, rcFrame, ToSRect(PrimaryScreenRect(false)));
    // move() places the frame's top-left corner.
    if (rcPlace)
        pWindow->move(rcPlace->left, rcPlace->top);
    else
        pWindow->move(CentredFrameTopLeft(pWindow->frameGeometry().size()));
}

void SaveWindowPlacement(CSnipSettings& settings, int nDialogId, const QWidget* pWindow) {
    if (pWindow)
        settings.SaveWindowPlacement(nDialogId, NormalFrameRect(pWindow));
}
