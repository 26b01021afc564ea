// SPDX-License-Identifier: MIT
#pragma once
// The remembered places of the lasting windows on screen: the window's frame,
// title bar included, in screen coordinates, kept in the settings record by
// dialog number.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

#include "settings/Rect.h"

class CSnipSettings;
class QWidget;

// The frame of pWindow in its normal state (also while it is minimized).
SRect NormalFrameRect(const QWidget* pWindow);

// Moves pWindow's frame to where dialog nDialogId was last closed, pulled back
// onto the primary screen, in its own size; centres it on the primary screen
// when no place is remembered. Nothing without a window. The rule runs once
// more when the window manager first frames the window, so settings must
// outlive the window.
void RestoreWindowPlacement(const CSnipSettings& settings, int nDialogId, QWidget* pWindow);
// Remembers pWindow's normal frame for dialog nDialogId.
void SaveWindowPlacement(CSnipSettings& settings, int nDialogId, const QWidget* pWindow);

// The top-left corner of a window's frame of sizeFrame, chosen within the
// work area rcWorkArea (the screen less its panels).
using FrameCornerRule = std::function<QPoint(const QSize& sizeFrame, const QRect& rcWorkArea)>;
// Moves the frame of pWindow, a window owned by pOwner, to where rule says,
// pulled wholly inside the work area of the screen pOwner is on (its top-left
// corner in view where the frame is larger than the area). As with a
// restored place, the rule runs once more when the window manager first
// frames the window.
void PlaceOwnedWindow(QWidget* pWindow, const QWidget* pOwner, FrameCornerRule rule);
// The corner that puts a frame of sizeFrame at ptFrame or as near it as lies
// wholly inside rcArea.
QPoint FrameCornerInside(const QPoint& ptFrame, const QSize& sizeFrame, const QRect& rcArea);
