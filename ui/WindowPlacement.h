// SPDX-License-Identifier: MIT
#pragma once
// The remembered places of the lasting windows on screen: the window's frame,
// title bar included, in screen coordinates, kept in the settings record by
// dialog number.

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
