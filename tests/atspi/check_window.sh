#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a screen reader reads it over AT-SPI: the program on an X
# server of its own with a window manager (openbox) and the accessibility
# bus, read and driven by a pyatspi script (read_window.py unless named).
#   check_window.sh PROGRAM README [SCRIPT]
# Exits 77 (skipped) with the reason where the bus or its tools are missing.
set -euo pipefail
program=$1
readme=$2
here=$(cd "$(dirname "$0")" && pwd)
script=${3:-$here/read_window.py}
python=/usr/bin/python3
skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian's xvfb)"
command -v openbox >/dev/null || skip "openbox is not installed (Debian's openbox)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (Debian's dbus-bin)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "the accessibility bus is not installed (Debian's at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed (Debian's python3-pyatspi)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program in a folder of its own: its settings and readme
# beside it, as in a build folder.
cp "$program" "$work/snipwright"
cp "$readme" "$work/readmesnw.txt"
mkdir -m 700 "$work/runtime"
# The user's own settings (openbox's too) stay out of it.
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config
# The scripts leave no compiled copy of what they share beside them.
export PYTHONDONTWRITEBYTECODE=1

# Not exec'd: the folder goes when the session ends.
dbus-run-session -- bash -c '
  set -euo pipefail
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  trap "kill \${app:-} \${bus:-} \${wm:-} \$xvfb 2>/dev/null; wait" EXIT
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "skipped: Xvfb did not come up"; exit 77; }
  export DISPLAY=:$(head -n1 "$1/display")
  openbox --sm-disable --startup "touch $1/managing" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do [ -e "$1/managing" ] && break; sleep 0.1; done
  [ -e "$1/managing" ] || { echo "skipped: openbox did not take the display"; exit 77; }
  "'"$launcher"'" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1/snipwright" >"$1/program.log" 2>&1 &
  app=$!
  "'"$python"'" "$2"
' bash "$work" "$script"
