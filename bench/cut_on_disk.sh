#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One cut on a disk against cp of the same bytes followed by fsync.
#
#   bench/cut_on_disk.sh [RUNS]
#
# Sources of 5 minutes, 60 minutes and 7 hours (16-bit stereo 44100 Hz; the
# last one an RF64 file of 4.4 GB, and so its output), each cut whole, nothing
# shaped, into a fresh file, by snipwright-cli; beside it, in turns of the same
# run, cp of the source followed by sync FILE (its fsync), the floor any tool
# writing the same bytes safely meets. On the disk under build/ (the one the
# source tree lies on; CUT_DISK_DIR=FOLDER for another) and, for 5 and 60
# minutes, in /dev/shm, where nothing waits for a disk. The outputs are
# removed and the disk synced before each timed command. RUNS (default 9) runs
# of the short sources, a third as many (at least 3) of the long one. Prints the
# machine's load, the medians, the fastest and slowest run and the ratio to
# cp. Writes about 20 GB; takes a few minutes.
# SNIPWRIGHT_CLI=path uses that binary instead of building build/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-9}
long_runs=$(( runs / 3 > 3 ? runs / 3 : 3 ))

# make_wav FILE SECONDS, le16, le32
. "$top/bench/make_wav.sh"
# build_cli, median_rows
. "$top/bench/common.sh"

le64() { le32 $(( $1 & 0xFFFFFFFF )); le32 $(( $1 >> 32 )); }

# make_rf64 FILE SECONDS: as make_wav, in the RF64 form, whose sizes are 64-bit.
make_rf64() {
  local n=$(( $2 * 176400 ))
  {
    printf RF64; le32 $(( 0xFFFFFFFF )); printf 'WAVEds64'; le32 28
    le64 $(( 72 + n )); le64 "$n"; le64 $(( n / 4 )); le32 0
    printf 'fmt '; le32 16
    le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
    printf data; le32 $(( 0xFFFFFFFF ))
    head -c "$n" /dev/urandom
  } >"$1"
}


load() { cut -d' ' -f1-3 /proc/loadavg; }

# time_pair JOB RUNS SOURCE LENGTH: cp + fsync and the cut in turns.
time_pair() {
  local job=$1 n=$2 src=$3 length=$4 dir round start end
  dir=$(dirname "$src")
  for (( round = 0; round <= n; round++ )); do
    rm -f "$dir/copy.wav" "$dir/cut_$(basename "$src")"
    sync -f "$dir"
    start=$(date +%s%N)
    cp "$src" "$dir/copy.wav" && sync "$dir/copy.wav"
    end=$(date +%s%N)
    [ "$round" -eq 0 ] || printf '%s\tcp + fsync\t%s\n' "$job" $(( end - start )) >>"$times"
    rm -f "$dir/copy.wav"
    sync -f "$dir"
    start=$(date +%s%N)
    "$cli" -q --replace --prefix cut_ --from 0 --length "$length" --fade-out 0 --tail-blank 0 "$src"
    end=$(date +%s%N)
    [ "$round" -eq 0 ] || printf '%s\tsnipwright-cli\t%s\n' "$job" $(( end - start )) >>"$times"
  done
  rm -f "$dir/cut_$(basename "$src")"
}

# print_rows: per job and command the median, the range and the median's
# ratio to cp + fsync.
print_rows() {
  sort -t "$(printf '\t')" -k1,1 -k2,2 -k3,3n "$times" |
    awk -F '\t' -v OFS='\t' '{ print $1, $2, $3 / 1e9 }' | median_rows 'cp + fsync'
}

main() {
  build_cli
  disk=$(mktemp -d "${CUT_DISK_DIR:-$top/build}/snipwright-cut.XXXXXX")
  memory=$(mktemp -d /dev/shm/snipwright-cut.XXXXXX)
  trap 'rm -rf "$disk" "$memory"' EXIT
  times=$memory/times.tsv
  : >"$times"
  local fs
  fs=$(findmnt -n -o FSTYPE -T "$disk")
  echo "cut_on_disk: sources in $disk ($fs) and $memory; load $(load)" >&2
  make_wav "$disk/src5.wav" 300
  make_wav "$disk/src60.wav" 3600
  make_rf64 "$disk/src7h.wav" 25200
  cp "$disk/src5.wav" "$disk/src60.wav" "$memory/"

  time_pair "5 min, $fs" "$runs" "$disk/src5.wav" 5:00
  time_pair "60 min, $fs" "$runs" "$disk/src60.wav" 60:00
  time_pair "7 h RF64, $fs" "$long_runs" "$disk/src7h.wav" 7:00:00
  rm -f "$disk/src7h.wav"
  time_pair "5 min, /dev/shm" "$runs" "$memory/src5.wav" 5:00
  time_pair "60 min, /dev/shm" "$runs" "$memory/src60.wav" 60:00

  echo "Load at the end: $(load); $(nproc) cores"
  echo
  echo "| Job | Command | Median | Runs | Time / cp + fsync |"
  echo "|---|---|---:|---:|---:|"
  print_rows
}

main "$@"
