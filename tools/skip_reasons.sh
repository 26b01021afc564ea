#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Why each skipped test did not run, one line each, after ctest's summary,
# which names them alone: the reason a gtest test gave to GTEST_SKIP(), or
# the "skipped: ..." line of a script that ended with 77.
#   tools/skip_reasons.sh BUILD_DIR CTEST_OUTPUT
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$2" | while read -r name; do
  reason=$(awk -v t="$name" '
    $2 == "Testing:" && $3 == t { here = 1; next }
    here && /^<end of output>/ { exit }
    here && /: Skipped$/ { gtest = 1; next }
    here && gtest && (/^\[  SKIPPED \]/ || /^Google Test trace:/) { gtest = 0; next }
    here && gtest { print; next }
    here && /^skipped: / { sub(/^skipped: /, ""); print }
  ' "$log" | paste -sd ' ')
  echo "skipped: $name: ${reason:-no reason given}"
done
