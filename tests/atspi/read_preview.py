#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads and drives the preview over AT-SPI, as a screen reader does: every
part has its role, its pictures are images, and the waveform's holds the
cut's six handles, each a slider with its name, its place in the source as
its value, and the time it sets as its description. Keys sent through the X
server choose a handle (each choice heard as a focus) and move it (the new
value heard and read); a value set through the bus goes through the times'
rule, which refuses some.
Prints each failure and exits 1 when there is one."""
import os
import wave

import pyatspi

from bus import Keyboard, check, choose_sources, done, named, pump, start, wait_for, walk

HANDLES = ["segment start", "head blank end", "fade-in end", "fade-out start", "tail blank start", "segment end"]

try:
    keyboard = Keyboard()
except OSError as error:
    print("skipped: no keys can be sent (%s; Debian's libxtst6)" % error)
    raise SystemExit(77)

app, main = start()

# 100 s of 16-bit mono at 8000 Hz, and the window's first times: from 0:00,
# 1:30 long, a fade-out of 4 s and a tail blank of 1 s.
source = os.path.join(os.environ["HOME"], "take.wav")
with wave.open(source, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(8000)
    out.writeframes(bytes(2 * 8000 * 100))
if not choose_sources(app, main, [source]):
    done()

# Tab to the list, Space on its entry opens the preview, F6 (and Tab where
# it must) goes into the picture.
focused = []
values = []


def on_focus(event):
    if event.detail1 == 1:
        focused.append(event.source.name)


def on_value(event):
    if event.source.getRole() == pyatspi.ROLE_SLIDER:
        values.append((event.source.name, event.source.queryValue().currentValue))


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value", "object:value-changed")


def tab_until(found, what, tabs=30):
    for _ in range(tabs):
        if found():
            return True
        keyboard.send("Tab")
        pump(0.2)
    check(found(), what)
    return found()


sources = named(main, pyatspi.ROLE_LIST, "source files")
tab_until(lambda: sources.getState().contains(pyatspi.STATE_FOCUSED), "Tab reaches the list")
keyboard.send("space")
preview = wait_for(lambda: next((w for w in app if w is not None and w.name == "preview - take.wav"), None))
if preview is None:
    check(False, "Space on the entry opens its preview")
    done()
picture = wait_for(lambda: named(preview, pyatspi.ROLE_IMAGE, "the source's waveform with the cut over it"))
check(picture is not None, "the waveform is an image: %r" %
      [(a.getRoleName(), a.name) for a in walk(preview) if "waveform" in a.name])
if picture is None:
    done()
for acc in walk(preview):
    check(acc.getRole() not in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER),
          "the preview's %r has a role: %s" % (acc.name, acc.getRoleName()))
for end in ("first", "last"):
    check(named(preview, pyatspi.ROLE_IMAGE, "the new file's %s 50 ms" % end) is not None,
          "the new file's %s 50 ms are an image" % end)
wait_for(lambda: picture.childCount == 6 or None)
handles = [picture.getChildAtIndex(i) for i in range(picture.childCount)]
check([h.name for h in handles] == HANDLES, "the six handles: %r" % [h.name for h in handles])
check(all(h.getRole() == pyatspi.ROLE_SLIDER for h in handles), "each handle is a slider")
handle = dict(zip(HANDLES, handles))


def value(name):
    return handle[name].queryValue().currentValue


def shown(name):
    """A time unit as the main window's up-down control holds it."""
    return named(main, pyatspi.ROLE_SPIN_BUTTON, name).queryValue().currentValue


places = dict(zip(HANDLES, [0, 0, 0, 85000, 89000, 90000]))
check({name: value(name) for name in HANDLES} == places, "the handles stand where the times put them: %r" %
      {name: value(name) for name in HANDLES})
check(handle["fade-out start"].description == "sets the fade-out: 0:04.000",
      "the handle tells its time: %r" % handle["fade-out start"].description)
range_of_end = handle["segment end"].queryValue()
check((range_of_end.minimumValue, range_of_end.maximumValue) == (0, 100000), "a handle moves over the source")

keyboard.send("F6")
pump(0.5)
tab_until(lambda: any(h.getState().contains(pyatspi.STATE_FOCUSED) for h in handles),
          "Tab in the preview reaches a handle")
check(focused[-1:] == ["segment start"], "the picture's focus is told as its segment's start: %r" % focused)
for _ in range(3):
    keyboard.send("Tab")
    pump(0.2)
pump(0.5)
check(focused[-3:] == ["head blank end", "fade-in end", "fade-out start"],
      "each handle chosen is heard: %r" % focused)
check(handle["fade-out start"].getState().contains(pyatspi.STATE_FOCUSED), "the fade-out's start is focused")

# The arrows move the chosen handle by a millisecond, with Shift by a second.
for keys, place, fade_out in [(("Right",), 85001, (3, 999)), (("Left", "Shift_L"), 84001, (4, 999))]:
    del values[:]
    keyboard.send(*keys)
    wait_for(lambda: value("fade-out start") == place or None, 5)
    pump(0.5)
    check(value("fade-out start") == place, "%s moves the fade-out's start to %d: %d" %
          ("+".join(keys), place, value("fade-out start")))
    check(("fade-out start", place) in values, "%s is heard: %r" % ("+".join(keys), values))
    check((shown("fade-out, seconds"), shown("fade-out, milliseconds")) == fade_out,
          "the window's fade-out follows %s" % "+".join(keys))

# A value set through the bus is asked for as a drag there would ask; the
# times refuse a head blank past its 60.999 s and zones longer than the length.
for name, wanted, taken in [("fade-out start", 80000, True), ("head blank end", 62000, False),
                            ("segment end", 3000, False), ("segment start", 5000, True)]:
    before = {n: value(n) for n in HANDLES}
    del values[:]
    handle[name].queryValue().currentValue = wanted
    pump(0.5)
    if taken:
        check(value(name) == wanted, "%s set to %d: %d" % (name, wanted, value(name)))
        check((name, wanted) in values, "%s set is heard: %r" % (name, values))
    else:
        check({n: value(n) for n in HANDLES} == before, "%s at %d is refused: %r" %
              (name, wanted, {n: value(n) for n in HANDLES}))
        check(values == [], "nothing moved, nothing is heard: %r" % values)
check((shown("from, seconds"), shown("fade-out, seconds"), shown("fade-out, milliseconds")) == (5, 9, 0),
      "the window holds from 0:05 and a fade-out of 9 s")
check(handle["fade-out start"].description == "sets the fade-out: 0:09.000",
      "the fade-out's time follows: %r" % handle["fade-out start"].description)

done()
