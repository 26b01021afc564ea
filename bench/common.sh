# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: the tool they time, and their tables.
# shellcheck shell=bash

# build_cli: $cli, the tool of this tree (Release, in build/bench), or the
# binary SNIPWRIGHT_CLI names.
build_cli() {
  if [ -n "${SNIPWRIGHT_CLI:-}" ]; then
    cli=$(realpath "$SNIPWRIGHT_CLI")
    return
  fi
  cmake -S "$top" -B "$top/build/bench" -DCMAKE_BUILD_TYPE=Release -DSNIP_TESTS=OFF >/dev/null
  cmake --build "$top/build/bench" -j "$(nproc)" --target snipwright-cli >/dev/null
  cli=$top/build/bench/cli/snipwright-cli
}

# median_rows BASE: reads "job<TAB>command<TAB>seconds" lines, each job's and
# command's times in rising order, and prints a table row per job and command:
# the median, the fastest and slowest run, and the median's ratio to that of
# the job's command whose name holds BASE.
median_rows() {
  awk -F '\t' -v base="$1" '
    { key = $1 "\t" $2; if (!(key in n)) order[++keys] = key; t[key, ++n[key]] = $3 }
    END {
      for (k = 1; k <= keys; k++) {
        key = order[k]; c = n[key]
        median[key] = c % 2 ? t[key, (c + 1) / 2] : (t[key, c / 2] + t[key, c / 2 + 1]) / 2
        split(key, part, "\t"); if (index(part[2], base)) ratio_base[part[1]] = median[key]
      }
      for (k = 1; k <= keys; k++) {
        key = order[k]; split(key, part, "\t")
        printf "| %s | %s | %.3f s | %.3f to %.3f s | %.2f |\n", part[1], part[2], median[key],
               t[key, 1], t[key, n[key]], median[key] / ratio_base[part[1]]
      }
    }'
}
