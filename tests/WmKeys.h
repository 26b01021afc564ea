// SPDX-License-Identifier: MIT
#pragma once
// Keys as a keyboard sends them, and the mouse as a hand moves it: pressed,
// moved and released in the X server through its XTest extension, so that
// they reach the application by its own input path (the focused window or
// the one under the pointer first, then the widget), as a user's do.

#include <QPoint>
#include <QString>

#include <vector>

#include <X11/keysym.h>

// Empty when keys can be sent; else why not (no XTest here).
QString WmKeysMissing();

// Presses the modifiers (X keysyms, Shift_L say), clicks key and releases
// the modifiers, in the focused window; returns once the server has taken
// them. The application still has to handle its pending events.
void SendKey(unsigned long nKeysym, const std::vector<unsigned long>& modifiers = {});

// Moves the pointer to ptScreen (screen pixels), and presses or releases
// the left button where it is; each returns once the server has taken it.
void MovePointer(const QPoint& ptScreen);
void PressLeftButton(bool bDown);
// The same, but returns once the application has seen the button go down
// or up, or false after the window tests' wait.
bool PressLeftButtonSeen(bool bDown);
// A left click at ptScreen: the pointer moved there, the button pressed and
// released, each seen by the application; false if one was not.
bool ClickLeftAt(const QPoint& ptScreen);
// Turns the wheel by nNotches where the pointer is, away from the user for
// nNotches > 0 (buttons 4 and 5, as X sends a wheel), the modifiers held.
void TurnWheel(int nNotches, const std::vector<unsigned long>& modifiers = {});

#define SKIP_WITHOUT_WM_KEYS()                                                      \
    do {                                                                            \
        if (!WmKeysMissing().isEmpty())                                             \
            GTEST_SKIP() << WmKeysMissing().toStdString();                          \
    } while (false)
