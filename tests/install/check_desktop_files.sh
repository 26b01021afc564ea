#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The menu entry and the AppStream record as the desktop's own tools read them.
#   check_desktop_files.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop=$1
metainfo=$2
ran=0
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out" >&2; exit 1; }
  # It returns 0 on mere hints; a clean entry has none.
  [ -z "$out" ] || { echo "$out" >&2; exit 1; }
  ran=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo"
  ran=1
fi
# The older validator, in its strict form: it knows other rules.
if command -v appstream-util >/dev/null; then
  appstream-util validate --nonet "$metainfo"
  ran=1
fi
[ "$ran" = 1 ] || { echo "skipped: none of desktop-file-validate, appstreamcli and appstream-util is installed (./snip installs them)"; exit 77; }
