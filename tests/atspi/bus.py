# SPDX-License-Identifier: MIT
"""What the readers of the program over AT-SPI share: the failures found, the
bus's events let in, the program's windows and objects looked up by role
and name, and keys sent as a keyboard sends them (XTest)."""
import ctypes
import ctypes.util
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def done():
    sys.exit(1 if failures else 0)


def pump(seconds):
    """Lets the bus deliver what is under way."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(find, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        pump(0.1)
    return None


def walk(acc):
    """The tree under acc; a part that goes away while it is read (the open
    dialog's views fill in as its folder is read) is passed over."""
    yield acc
    try:
        children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from walk(child)


def the_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "snipwright":
            return app
    return None


def window(app, name):
    for acc in app:
        if acc is not None and acc.name == name and not acc.getState().contains(pyatspi.STATE_DEFUNCT):
            return acc
    return None


def named(root, role, name):
    for acc in walk(root):
        try:
            if acc.getRole() == role and acc.name == name:
                return acc
        except Exception:
            continue
    return None


def press(acc, action_name=None):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index(action_name) if action_name else 0
    action.doAction(index)


def start():
    """The program on the bus, past the guide of its first start, and its
    main window; exits failing where either never comes."""
    app = wait_for(the_app)
    if app is None:
        print("FAIL: the program never appeared on the accessibility bus", file=sys.stderr)
        sys.exit(1)
    guide = wait_for(lambda: window(app, "Guide"))
    check(guide is not None, "the guide is shown on the first start")
    if guide is not None:
        check(named(guide, pyatspi.ROLE_IMAGE, "how the times shape the new file") is not None,
              "the guide's picture is described")
        press(named(guide, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    main = wait_for(lambda: window(app, "My Snipwright"))
    if main is None:
        print("FAIL: the main window never appeared", file=sys.stderr)
        sys.exit(1)
    pump(0.5)
    return app, main


def choose_sources(app, main, paths):
    """Chooses the files as a user types their names into the open dialog."""
    press(named(main, pyatspi.ROLE_PUSH_BUTTON, "wave files"))
    opener = wait_for(lambda: window(app, "Open"))
    check(opener is not None, "the open dialog is shown")
    if opener is None:
        return False
    named(opener, pyatspi.ROLE_TEXT, "File name:").queryEditableText().setTextContents(
        " ".join('"%s"' % path for path in paths))
    press(named(opener, pyatspi.ROLE_PUSH_BUTTON, "Open"))
    listed = wait_for(lambda: named(main, pyatspi.ROLE_LIST, "source files").childCount == len(paths) or None)
    check(listed is not None, "the %d sources are listed" % len(paths))
    return listed is not None


class Keyboard:
    """Keys pressed and let go in the X server through its XTest extension,
    so that they reach the program by its own input path, the focused
    window first. None where libX11 or libXtst cannot be loaded."""

    def __init__(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._x11 = x11
        self._display = x11.XOpenDisplay(None)
        if not self._display:
            raise OSError("the X server cannot be reached")

    def _key(self, name, down):
        code = self._x11.XKeysymToKeycode(self._display, self._x11.XStringToKeysym(name.encode()))
        if code == 0:
            raise ValueError("no key gives " + name)
        self._xtest.XTestFakeKeyEvent(self._display, code, 1 if down else 0, 0)

    def send(self, name, *modifiers):
        """Presses the modifiers (Shift_L say), clicks the key (an X keysym's
        name: Right, Tab, space) and lets the modifiers go; returns once the
        server has taken them."""
        for modifier in modifiers:
            self._key(modifier, True)
        self._key(name, True)
        self._key(name, False)
        for modifier in reversed(modifiers):
            self._key(modifier, False)
        self._x11.XSync(self._display, 0)
