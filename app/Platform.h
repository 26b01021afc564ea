// SPDX-License-Identifier: MIT
#pragma once
// Which window platform the program asks Qt for. On a Wayland session a
// program cannot place its own windows, and this program reopens its windows
// where they were; so, unless the user chose a platform, it runs on X11
// (through XWayland) whenever an X display is there.

#include <string>

// "xcb" when the X11 platform is to be asked for, nullptr to leave Qt's own
// choice: pszQtPlatform is QT_QPA_PLATFORM, pszDisplay is DISPLAY (either may
// be nullptr), bPlatformOption tells whether -platform was given.
const char* ChosenWindowPlatform(const char* pszQtPlatform, const char* pszDisplay, bool bPlatformOption);

// Applies the choice for this process before the application object exists.
// On X11 the window is also painted without shared memory, unless the user
// said otherwise (QT_XCB_NO_MITSHM): through shared memory Qt waits for the
// server each time it paints a place it painted before, as the progress bar
// is painted over and over during a run; without it a paint is sent and the
// run goes on.
void ChooseWindowPlatform(int argc, char* argv[]);

// Whether a window can be opened at all: a display (DISPLAY or
// WAYLAND_DISPLAY), or a platform the user chose (QT_QPA_PLATFORM, -platform).
bool HasWindowSession(int argc, char* argv[]);

// Until EndOfStart, a failure of Qt to open its platform (a DISPLAY that
// names no running server) ends the program with exit status 1 and the
// line of NoSessionText, instead of Qt's abort.
void SayNoSessionIfPlatformFails();
void EndOfStart();

// Qt says on every start without XDG_RUNTIME_DIR that it is not set (Qt looks
// there for a sandbox's marker file). The program needs no such folder of Qt's
// and finds its own lock folder without one, so a normal start says nothing
// of it; every other message of Qt's goes where it went before.
bool IsRuntimeFolderNote(const std::string& strMessage);
void DropRuntimeFolderNote();
