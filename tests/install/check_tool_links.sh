#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# snipwright-cli links the core alone: none of the libraries it needs is Qt's.
#   check_tool_links.sh CLI
set -euo pipefail
cli=$1
command -v readelf >/dev/null || { echo "skipped: readelf is not installed (binutils)"; exit 77; }
needed=$(readelf -d "$cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: readelf names no library of $cli" >&2; exit 1; }
if grep -i 'qt' <<<"$needed"; then
  echo "FAIL: $cli links Qt (above); the tool is to link the core alone" >&2
  exit 1
fi
