#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads and drives the program's windows over AT-SPI, as a screen reader
does: every object has a role and a name, the fourteen times are spin
buttons that can be read and set, a step is announced, and the guide's
picture, the readme viewer's text and the message boxes can be read.
During a run the progress line's label is announced with its text.
Prints each failure and exits 1 when there is one."""
import os
import wave

import pyatspi

from bus import check, choose_sources, done, named, press, pump, start, wait_for, walk, window

TIMES = ["from, minutes", "from, seconds", "from, milliseconds",
         "new wave length, minutes", "new wave length, seconds", "new wave length, milliseconds",
         "head blank, seconds", "head blank, milliseconds", "fade-in, seconds", "fade-in, milliseconds",
         "fade-out, seconds", "fade-out, milliseconds", "tail blank, seconds", "tail blank, milliseconds"]

app, main = start()

# Every object has a role and a name.
for acc in walk(main):
    role = acc.getRole()
    check(role not in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER), "%r has no role" % acc.name)
    check(acc.name != "", "a %s has no name" % acc.getRoleName())

spins = [acc for acc in walk(main) if acc.getRole() == pyatspi.ROLE_SPIN_BUTTON]
check([s.name for s in spins] == TIMES, "the fourteen time controls: %r" % [s.name for s in spins])
for spin in spins:
    value = spin.queryValue()
    check(value.minimumValue == 0 and value.maximumValue in (59, 60, 999), "%s: range" % spin.name)
    check(spin.description.endswith("ﾐﾘ秒"), "%s is read with its time: %r" % (spin.name, spin.description))

for role, name in [(pyatspi.ROLE_LIST, "source files"), (pyatspi.ROLE_TEXT, "prefix"),
                   (pyatspi.ROLE_TEXT, "suffix"), (pyatspi.ROLE_PROGRESS_BAR, "bytes written"),
                   (pyatspi.ROLE_PUSH_BUTTON, "wave files"), (pyatspi.ROLE_CHECK_BOX, "replace existing file")]:
    check(named(main, role, name) is not None, "an object named %r" % name)

# A time set through the bus goes through the window's rule and shows.
from_sec = named(main, pyatspi.ROLE_SPIN_BUTTON, "from, seconds")
if from_sec is not None:
    from_sec.queryValue().currentValue = 10
    pump(0.3)
    check(from_sec.queryValue().currentValue == 10, "from, seconds set to 10")
    check(from_sec.description == "0 分 10 秒 0 ﾐﾘ秒", "the time reads %r" % from_sec.description)
    check(named(main, pyatspi.ROLE_LABEL, "0 分 10 秒 0 ﾐﾘ秒") is not None, "the window shows the new time")
    from_sec.queryValue().currentValue = 75
    pump(0.3)
    check(from_sec.queryValue().currentValue == 10, "75 seconds is refused as a click past the bound is")

# A step is announced.
announced = []
def on_value(event):
    announced.append((event.source.name, event.source.queryValue().currentValue))
pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
fade_in_ms = named(main, pyatspi.ROLE_SPIN_BUTTON, "fade-in, milliseconds")
if fade_in_ms is not None:
    press(fade_in_ms, "Increase")
    pump(1.0)
    check(("fade-in, milliseconds", 1) in announced, "the step is announced: %r" % announced)
pyatspi.Registry.deregisterEventListener(on_value, "object:property-change:accessible-value")

# The readme viewer's text can be read.
press(named(main, pyatspi.ROLE_PUSH_BUTTON, "readme"))
viewer = wait_for(lambda: next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_DIALOG
                                and named(w, pyatspi.ROLE_TEXT, "readme") is not None), None))
check(viewer is not None, "the readme viewer and its text")
if viewer is not None:
    text = named(viewer, pyatspi.ROLE_TEXT, "readme").queryText()
    check("Snipwright" in text.getText(0, min(text.characterCount, 4000)), "the readme's words are read")

# A run of two short sources, chosen by typing their names into the open
# dialog. From 0 again: the sources are shorter than the 10 seconds set
# above.
if from_sec is not None:
    from_sec.queryValue().currentValue = 0
sources = os.path.join(os.environ["HOME"], "sources")
os.mkdir(sources)
for name in ("a", "b"):
    with wave.open(os.path.join(sources, name + ".wav"), "wb") as source:
        source.setnchannels(1)
        source.setsampwidth(2)
        source.setframerate(8000)
        source.writeframes(bytes(2 * 8000))
choose_sources(app, main, [os.path.join(sources, "a.wav"), os.path.join(sources, "b.wav")])
named(main, pyatspi.ROLE_TEXT, "prefix").queryEditableText().setTextContents("cut_")

# The label's new text is announced as a new name, which a screen reader
# reads when told, as it reads the bar's new value. The second new file is
# there already: the question for it holds the run after the first file,
# so that the name is read before the run moves on.
progress = named(main, pyatspi.ROLE_LABEL, "file being cut")
heard = []
def on_name(event):
    if event.source == progress:
        heard.append(event.source.name)
open(os.path.join(sources, "cut_b.wav"), "wb").close()
pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
press(named(main, pyatspi.ROLE_PUSH_BUTTON, "Start"))
question = wait_for(lambda: next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_ALERT
                                  and named(w, pyatspi.ROLE_PUSH_BUTTON, "Yes") is not None), None))
check(question is not None, "the run asks whether to replace cut_b.wav")
if question is not None:
    check(wait_for(lambda: "1/2 cut_a.wav" in heard or None) is not None,
          "the label is announced with its text: %r" % heard)
    press(named(question, pyatspi.ROLE_PUSH_BUTTON, "Yes"))
finished = wait_for(lambda: next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_ALERT
                                  and named(w, pyatspi.ROLE_PUSH_BUTTON, "OK") is not None), None))
check(finished is not None, "the run ends with its finishing box")
pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
if finished is not None:
    press(named(finished, pyatspi.ROLE_PUSH_BUTTON, "OK"))

done()
