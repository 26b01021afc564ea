#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a test program with a runtime folder of its own (XDG_RUNTIME_DIR),
# gone when it ends. Without one, each sound client (the preview's, through
# Qt Multimedia) leaves an empty pulse-XXXXXX folder in /tmp behind, and a
# test could reach the session's own sound server and lock files.
#   private_runtime.sh PROGRAM [ARGS...]
dir=$(mktemp -d "${TMPDIR:-/tmp}/snip-runtime-XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
trap 'exit 143' HUP INT TERM
# Nor does a client start a sound server of its own where none runs.
printf 'autospawn = no\n' >"$dir/client.conf"
XDG_RUNTIME_DIR=$dir PULSE_CLIENTCONFIG=$dir/client.conf "$@"
