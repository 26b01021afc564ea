#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a build for a bounded time, one after the other.
#   fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
# SECONDS for the whole round, 60 when not given, shared evenly by the
# targets (at least one second each), so that a round takes as long however
# many targets there are; every target when none is named.
# Fails on the first crash, sanitizer report, leak, time-out or oversized
# allocation; libFuzzer leaves the input that shows it in BUILD_DIR/fuzz/artifacts.
# The seeds in fuzz/corpus stay as they are: what a run finds is kept in
# BUILD_DIR/fuzz/corpus and taken up again by the next run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]}" && pwd)
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))

targets=(wav_cut settings_load preview catalogue sound_cut)
[ $# -eq 0 ] || targets=("$@")
each=$(( seconds / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1
artifacts=$build/fuzz/artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The leaks the libraries below the program are known for, as in the tests.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/support/lsan.supp}

for t in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: $bin is missing" >&2; exit 1; }
  work=$build/fuzz/corpus/$t
  log=$build/fuzz/$t.log
  mkdir -p "$work"
  echo "fuzz: $t for ${each}s"
  # A whole cut, or a preview, needs little memory whatever the input: 64 MB
  # in one piece is already a fault.
  if ! "$bin" -max_total_time="$each" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
      "$work" "$here/corpus/$t" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $t FAILED (log $log, input in $artifacts)" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log" | sed "s/^/  /"
done
echo "fuzz: all targets clean"
