#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# snipwright-cli with --jobs: eight files cut at the same time against one
# after another, on a disk and in memory.
#
#   bench/jobs.sh [RUNS]
#
# Two batches, each cut by -j 1 and by -j 8 in turns of the same run:
# - on a disk: 2000 sources of 10 s, 16-bit stereo 44100 Hz, in a folder under
#   build/ (the disk the source tree lies on; JOBS_DISK_DIR=FOLDER for another),
#   each cut from 1 s for 5 s. Every new file is flushed before it takes its
#   name, so the flushes decide; side by side they overlap.
# - in memory: 20 sources of 3 minutes in /dev/shm, each cut from 10 s for 2:30
#   with a 1 s head blank, a 2 s fade-in, a 4 s fade-out and a 1 s tail blank:
#   the copying decides, and with it the memory's bandwidth.
# BASELINE_REV=REVISION builds that revision's snipwright-cli as well and times
# it beside -j 1 (the tool before --jobs, say). RUNS (default 5) rounds of the
# disk batch, three times as many of the memory batch, the commands taking
# turns within each. Prints the medians and the ratios, and checks that every
# output of -j 8 (and of the baseline) equals that of -j 1. Writes about 9 GB
# to the disk; takes a few minutes.
# SNIPWRIGHT_CLI=path uses that binary instead of building build/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}

# make_wav FILE SECONDS
. "$top/bench/make_wav.sh"
# build_cli, median_rows
. "$top/bench/common.sh"

build_cli_and_baseline() {
  build_cli
  baseline=
  [ -n "${BASELINE_REV:-}" ] || return 0
  local src=$top/build/bench-baseline/src
  # A build left from another revision would keep objects older than its sources.
  rm -rf "$top/build/bench-baseline" && mkdir -p "$src"
  git -C "$top" archive "$BASELINE_REV" | tar -x -C "$src"
  cmake -S "$src" -B "$top/build/bench-baseline/build" -DCMAKE_BUILD_TYPE=Release -DSNIP_TESTS=OFF \
    -DSNIP_BENCH=OFF -DSNIP_GUI=OFF >/dev/null
  cmake --build "$top/build/bench-baseline/build" -j "$(nproc)" --target snipwright-cli >/dev/null
  baseline=$top/build/bench-baseline/build/cli/snipwright-cli
}

make_work_dirs() {
  disk=$(mktemp -d "${JOBS_DISK_DIR:-$top/build}/snipwright-jobs.XXXXXX")
  memory=$(mktemp -d /dev/shm/snipwright-jobs.XXXXXX)
  trap 'rm -rf "$disk" "$memory"' EXIT
}

# make_sources FOLDER COUNT SECONDS: copies of one random source.
make_sources() {
  local i
  make_wav "$1/src_0000.wav" "$3"
  for (( i = 1; i < $2; i++ )); do
    cp "$1/src_0000.wav" "$(printf '%s/src_%04d.wav' "$1" "$i")"
  done
}

# time_batch JOB RUNS FOLDER CUT-OPTIONS...: RUNS rounds (after one not
# counted), each running -j 1, -j 8 and the baseline once on the folder's
# sources, each into outputs of its own prefix, so that a busy moment of the
# machine or of the disk falls on all of them alike. Appends one line per
# run to $times: the job's and the command's numbers, their names, the seconds.
time_batch() {
  local job=$1 n=$2 folder=$3; shift 3
  local names=("one at a time (-j 1)" "eight at a time (-j 8)")
  local cmds=("$cli -j 1 --prefix a_" "$cli -j 8 --prefix b_")
  if [ -n "$baseline" ]; then
    names+=("before --jobs")
    cmds+=("$baseline --prefix t_")
  fi
  local round i seconds TIMEFORMAT=%R
  for (( round = 0; round <= n; round++ )); do
    for i in "${!cmds[@]}"; do
      # shellcheck disable=SC2086 # the command's words, and the sources' glob
      seconds=$( { time ${cmds[$i]} -q --replace "$@" "$folder"/src_*.wav >/dev/null; } 2>&1 )
      [ "$round" -eq 0 ] ||
        printf '%s\t%s\t%s\t%s\t%s\n' "$jobs_timed" "$i" "$job" "${names[$i]}" "$seconds" >>"$times"
    done
  done
  jobs_timed=$(( jobs_timed + 1 ))
}

# check_outputs FOLDER: the outputs of -j 8 and of the baseline equal -j 1's.
check_outputs() {
  local f name prefix bad=0
  for f in "$1"/a_src_*.wav; do
    name=${f##*/a_}
    for prefix in b_ ${baseline:+t_}; do
      cmp -s "$f" "$1/$prefix$name" || { echo "  $prefix$name differs from a_$name"; bad=1; }
    done
  done
  return $bad
}

# print_rows: the median of each job's commands, the fastest and slowest run,
# and the median's ratio to -j 1's.
print_rows() {
  sort -t "$(printf '\t')" -k1,1n -k2,2n -k5,5n "$times" | cut -f3-5 | median_rows '-j 1'
}

main() {
  build_cli_and_baseline
  make_work_dirs
  times=$memory/times.tsv
  jobs_timed=0
  : >"$times"
  echo "jobs: sources in $disk and $memory" >&2
  make_sources "$disk" 2000 10
  make_sources "$memory" 20 180

  echo "jobs: 2000 files of 10 s on $(findmnt -n -o FSTYPE -T "$disk"), $runs runs" >&2
  time_batch "2000 files of 10 s, $(findmnt -n -o FSTYPE -T "$disk")" "$runs" "$disk" --from 1 --length 5
  echo "jobs: 20 files of 3 min in /dev/shm, $(( runs * 3 )) runs" >&2
  time_batch "20 files of 3 min, /dev/shm" $(( runs * 3 )) "$memory" --from 10 --length 2:30 \
    --head-blank 1 --fade-in 2 --fade-out 4 --tail-blank 1

  local ok=0
  check_outputs "$disk" && check_outputs "$memory" || ok=1
  [ $ok = 0 ] && echo "Outputs agree: -j 8${baseline:+ and the baseline} wrote the files -j 1 wrote, byte for byte."
  echo
  echo "| Job | Command | Median | Runs | Time / -j 1 |"
  echo "|---|---|---:|---:|---:|"
  print_rows
  return $ok
}

main "$@"
