#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cuts of a FLAC source against FFmpeg doing the same cut.
#
#   bench/sound_formats.sh [RUNS]
#
# A 5-minute 16-bit stereo 44100 Hz FLAC source (two tones and noise, made
# by FFmpeg), cut whole with a 2 s fade-in and a 4 s fade-out: by
# snipwright-cli into FLAC, and by ffmpeg decoding, fading (afade) and
# encoding FLAC, both at compression level 5; then into MP3 by both,
# snipwright-cli at its default quality 7 and ffmpeg with libmp3lame at
# -q:a 3, the same LAME VBR quality, each leaving LAME's algorithm quality
# at LAME's own default. Each ffmpeg run is followed by sync FILE, as
# snipwright-cli flushes its new file before it puts it in place. In turns,
# RUNS times each (default 5), on the disk under build/ (CUT_DISK_DIR=FOLDER
# for another). Prints the machine's load, the medians, the fastest and
# slowest run, the ratio to ffmpeg's and the sizes of the new files.
# SNIPWRIGHT_CLI=path uses that binary instead of building build/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}

# build_cli, median_rows
. "$top/bench/common.sh"

command -v ffmpeg >/dev/null || { echo "sound_formats: ffmpeg is not installed" >&2; exit 1; }

load() { cut -d' ' -f1-3 /proc/loadavg; }

# time_cut JOB EXT FFMPEG_CODEC...: the cut by both, in turns.
time_cut() {
  local job=$1 ext=$2 round start end
  shift 2
  for (( round = 0; round <= runs; round++ )); do
    rm -f "$dir/cut_src.$ext" "$dir/ff.$ext"
    sync -f "$dir"
    start=$(date +%s%N)
    "$cli" -q --replace --prefix cut_ --length 5:00 --fade-in 2 --fade-out 4 --tail-blank 0 \
      ${format:+--format "$format"} "$dir/src.flac"
    end=$(date +%s%N)
    [ "$round" -eq 0 ] || printf '%s\tsnipwright-cli\t%s\n' "$job" $(( end - start )) >>"$times"
    sync -f "$dir"
    start=$(date +%s%N)
    ffmpeg -v error -y -i "$dir/src.flac" -af "afade=t=in:d=2,afade=t=out:st=296:d=4" "$@" "$dir/ff.$ext"
    sync "$dir/ff.$ext"
    end=$(date +%s%N)
    [ "$round" -eq 0 ] || printf '%s\tffmpeg + fsync\t%s\n' "$job" $(( end - start )) >>"$times"
  done
  printf '%s: %s bytes by snipwright-cli, %s by ffmpeg\n' "$job" "$(stat -c %s "$dir/cut_src.$ext")" \
    "$(stat -c %s "$dir/ff.$ext")" >>"$sizes"
  rm -f "$dir/cut_src.$ext" "$dir/ff.$ext"
}

main() {
  build_cli
  dir=$(mktemp -d "${CUT_DISK_DIR:-$top/build}/snipwright-sound.XXXXXX")
  trap 'rm -rf "$dir"' EXIT
  times=$dir/times.tsv
  sizes=$dir/sizes.txt
  : >"$times"
  : >"$sizes"
  echo "sound_formats: source in $dir ($(findmnt -n -o FSTYPE -T "$dir")); load $(load)" >&2
  ffmpeg -v error -f lavfi -i "sine=f=440:d=300:r=44100" -f lavfi -i "sine=f=587:d=300:r=44100" \
    -f lavfi -i "anoisesrc=d=300:a=0.05:r=44100" \
    -filter_complex "[0][2]amix=inputs=2[l];[1][2]amix=inputs=2[r];[l][r]join=inputs=2:channel_layout=stereo" \
    -c:a flac -sample_fmt s16 "$dir/src.flac"

  format="" time_cut "5 min FLAC to FLAC" flac -c:a flac -compression_level 5 -sample_fmt s16
  format=mp3 time_cut "5 min FLAC to MP3" mp3 -c:a libmp3lame -q:a 3

  echo "Load at the end: $(load); $(nproc) cores"
  echo
  echo "| Job | Command | Median | Runs | Time / ffmpeg |"
  echo "|---|---|---:|---:|---:|"
  sort -t "$(printf '\t')" -k1,1 -k2,2 -k3,3n "$times" |
    awk -F '\t' -v OFS='\t' '{ print $1, $2, $3 / 1e9 }' | median_rows 'ffmpeg'
  echo
  cat "$sizes"
}

main "$@"
