// SPDX-License-Identifier: MIT
// The keys of the window-manager tests, through a connection of their own to
// the test's X server.
#include "WmKeys.h"

#include "WmDisplay.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTest>

#include <cstdlib>
#include <iterator>
#include <vector>

#ifdef SNIP_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace {
#ifdef SNIP_HAVE_XTEST
// The connection opens on the first call and is kept until the process ends. A null result is kept
// too, so a failed open is not tried again.
Display* KeyDisplay() {
    static Display* pDisplay = [] {
        Display* p = XOpenDisplay(nullptr);
        int nEvent = 0, nError = 0, nMajor = 0, nMinor = 0;
        // The connection is closed here so that null stands for both failures, no server and no
        // XTest, and callers need one check.
        if (p && !XTestQueryExtension(p, &nEvent, &nError, &nMajor, &nMinor)) {
            XCloseDisplay(p);
            p = nullptr;
        }
        return p;
    }();
    return pDisplay;
}

void SendKeysym(Display* pDisplay, unsigned long nKeysym, bool bDown) {
    // A keycode names a key, not a character: XK_A and XK_a give the same one. Shift therefore has
    // to come from the caller as a modifier.
    const KeyCode code = XKeysymToKeycode(pDisplay, static_cast<KeySym>(nKeysym));
    XTestFakeKeyEvent(pDisplay, code, bDown ? True : False, CurrentTime);
}

// The modifiers held down while send sends its events, released in the
// opposite order; returns once the server has taken them all.
template <class Send>
void WithModifiers(const std::vector<unsigned long>& modifiers, Send send) {
    Display* pDisplay = KeyDisplay();
    if (!pDisplay)
        return;
    for (unsigned long nModifier : modifiers)
        SendKeysym(pDisplay, nModifier, true);
    send(pDisplay);
    // With Control then Shift held, Shift goes up first, then Control.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        SendKeysym(pDisplay, *it, false);
    // Xlib may keep requests in its own buffer; this sends them and waits for the server. It does
    // not wait for the application to handle the events, so tests still wait for the effect.
    XSync(pDisplay, False);
}
#endif
}  // namespace

QString WmKeysMissing() {
#ifdef SNIP_HAVE_XTEST
    // DISPLAY is tested first, so without it no connection is tried and no null is stored.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !KeyDisplay())
        return QStringLiteral("the X server takes no keys through XTest");
    return QString();
#else
    return QStringLiteral("built without XTest (Debian's libxtst-dev)");
#endif
}

void SendKey(unsigned long nKeysym, const std::vector<unsigned long>& modifiers) {
#ifdef SNIP_HAVE_XTEST
    WithModifiers(modifiers, [nKeysym](Display* pDisplay) {
        SendKeysym(pDisplay, nKeysym, true);
        SendKeysym(pDisplay, nKeysym, false);
    });
#else
    (void)nKeysym;
    (void)modifiers;
#endif
}

void MovePointer(const QPoint& ptScreen) {
#ifdef SNIP_HAVE_XTEST
    if (Display* pDisplay = KeyDisplay()) {
        // Screen -1 means the one the pointer is on.
        XTestFakeMotionEvent(pDisplay, -1, ptScreen.x(), ptScreen.y(), CurrentTime);
        XSync(pDisplay, False);
    }
#else
    (void)ptScreen;
#endif
}

void PressLeftButton(bool bDown) {
#ifdef SNIP_HAVE_XTEST
    if (Display* pDisplay = KeyDisplay()) {
        XTestFakeButtonEvent(pDisplay, 1, bDown ? True : False, CurrentTime);
        XSync(pDisplay, False);
    }
#else
    (void)bDown;
#endif
}

bool PressLeftButtonSeen(bool bDown) {
    PressLeftButton(bDown);
    const Qt::MouseButtons expected = bDown ? Qt::LeftButton : Qt::NoButton;
    // Qt's button state changes only as its events are handled, which the wait does; false means
    // the change was not seen in time.
    return QTest::qWaitFor([expected] { return QGuiApplication::mouseButtons() == expected; }, kWaitMs);
}

bool ClickLeftAt(const QPoint& ptScreen) {
    MovePointer(ptScreen);
    const bool bPressed = PressLeftButtonSeen(true);
    // The release stands first because && would skip it after an unseen press and leave the button
    // held down.
    return PressLeftButtonSeen(false) && bPressed;
}

void TurnWheel(int nNotches, const std::vector<unsigned long>& modifiers) {
#ifdef SNIP_HAVE_XTEST
    WithModifiers(modifiers, [nNotches](Display* pDisplay) {
        // X reports the wheel as buttons, 4 for up and 5 for down: -2 clicks button 5 twice, and 0
        // clicks nothing.
        const unsigned nButton = nNotches > 0 ? 4 : 5;
        for (int i = 0; i < std::abs(nNotches); ++i) {
            XTestFakeButtonEvent(pDisplay, nButton, True, CurrentTime);
            XTestFakeButtonEvent(pDisplay, nButton, False, CurrentTime);
        }
    });
#else
    (void)nNotches;
    (void)modifiers;
#endif
}
