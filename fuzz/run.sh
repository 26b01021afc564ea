#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a build for a bounded time, as many side by side
# as nproc gives cores.
#   fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
# SECONDS of fuzzing for the whole round, 60 when not given, shared evenly by
# the targets (at least one second each), so that a round fuzzes as long
# however many targets there are; every target when none is named.
# Fails on a crash, sanitizer report, leak, time-out or oversized allocation
# of any target, once all have run; libFuzzer leaves the input that shows it
# in BUILD_DIR/fuzz/artifacts.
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

jobs=$(nproc 2>/dev/null || echo 1)
# A round broken off takes the targets under way with it.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

# fuzz TARGET: one target's share of the round; its output in its log, its
# exit status in its own file.
fuzz() {
  local t=$1 bin=$build/fuzz/fuzz_$1 work=$build/fuzz/corpus/$1 status=0
  mkdir -p "$work"
  # A whole cut, or a preview, needs little memory whatever the input: 64 MB
  # in one piece is already a fault.
  "$bin" -max_total_time="$each" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
    "$work" "$here/corpus/$t" >"$build/fuzz/$t.log" 2>&1 || status=$?
  echo "$status" >"$build/fuzz/$t.status"
}

for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "fuzz: $build/fuzz/fuzz_$t is missing" >&2; exit 1; }
done
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "fuzz: $t for ${each}s"
  rm -f "$build/fuzz/$t.status"
  fuzz "$t" &
  running=$((running + 1))
done
wait

failed=0
for t in "${targets[@]}"; do
  log=$build/fuzz/$t.log
  if [ "$(cat "$build/fuzz/$t.status" 2>/dev/null)" != 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz: $t FAILED (log $log, input in $artifacts)" >&2
    failed=1
    continue
  fi
  echo "fuzz: $t"
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log" | sed "s/^/  /"
done
[ "$failed" = 0 ] || exit 1
echo "fuzz: all targets clean"
