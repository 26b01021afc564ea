#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench_window on a real X server: a private Xvfb with openbox, so that every
# paint of the window waits for a server as it does on a desktop.
#
#   bench/window_on_x.sh [RUNS]
#
# BENCH_WINDOW=path uses that binary instead of build/bench's. Needs Debian's
# xvfb and openbox (./snip installs them with the test packages).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH_WINDOW:-$top/build/bench/bench/bench_window}
[ -x "$bench" ] || { echo "no $bench: build it with ./snip bench first" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server writes its display number once it takes connections.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
pids+=($!)
read -r -t 20 display <"$scratch/display" || { echo "Xvfb did not come up" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# openbox without the user's settings; it says so once it manages the screen.
mkfifo "$scratch/wm"
HOME=$scratch XDG_CONFIG_HOME=$scratch openbox --sm-disable --startup "echo managing" >"$scratch/wm" 2>&1 &
pids+=($!)
exec 4<"$scratch/wm"
until read -r -t 20 line <&4 && [ "$line" = managing ]; do :; done
cat <&4 >/dev/null &
pids+=($!)

"$bench" "$@"
