#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Snipwright side by side with SoX and FFmpeg, on the same jobs and files.
#
#   bench/compare.sh [RUNS]
#
# A 16-bit stereo 44100 Hz source of 25 minutes is cut from 10 s for 20 min
# with a 1 s head blank, a 2 s fade-in, a 4 s fade-out and a 1 s tail blank, by
# snipwright-cli, by SoX and by FFmpeg; cp of the source is the floor. Then 200
# one-second files are cut by one snipwright-cli call and by a shell loop of
# sox. Prints the medians (hyperfine, RUNS runs of the quick commands, fewer of
# the slow ones), the ratios to snipwright-cli, each tool's peak memory
# (/usr/bin/time -v) and whether the three outputs agree. Takes a few minutes;
# installs sox, ffmpeg, hyperfine and time with apt-get when they are missing.
# SNIPWRIGHT_CLI=path uses that binary instead of building build/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
slow_runs=$(( runs / 3 > 3 ? runs / 3 : 3 ))

# install_missing PACKAGE...
. "$top/tools/install_missing.sh"
# make_wav FILE SECONDS
. "$top/bench/make_wav.sh"
# build_cli
. "$top/bench/common.sh"

# A work folder in memory where there is one, so that the disk does not decide.
make_work_dir() {
  local base=/dev/shm
  [ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
  work=$(mktemp -d "$base/snipwright-compare.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# data_chunk FILE: offset and size of the "data" body, walking the chunks.
data_chunk() {
  local f=$1 off=12 id size
  while :; do
    id=$(dd if="$f" bs=1 skip="$off" count=4 status=none)
    size=$(od -An -tu4 -j $(( off + 4 )) -N4 "$f" | tr -d ' ')
    [ -n "$size" ] || return 1
    if [ "$id" = data ]; then echo "$(( off + 8 )) $size"; return 0; fi
    off=$(( off + 8 + size + size % 2 ))
  done
}

# hyperfine_medians CSV: "name median" lines.
hyperfine_medians() { awk -F, 'NR > 1 { print $1, $4 }' "$1"; }

time_commands() {  # time_commands CSV RUNS NAME CMD [NAME CMD ...]
  local csv=$1 n=$2; shift 2
  local args=()
  while [ $# -gt 0 ]; do args+=(--command-name "$1" "$2"); shift 2; done
  hyperfine --shell=bash --style=none --warmup 1 --runs "$n" --export-csv "$csv" "${args[@]}" >/dev/null
  hyperfine_medians "$csv" >>"$work/medians"
}

peak_kb() {  # peak_kb NAME CMD [ARGS...]: the largest resident set of CMD and its children
  local name=$1; shift
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1
  echo "$name $(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")" >>"$work/peaks"
}

median_of() { awk -v k="$1" '$1 == k { print $2 }' "$work/medians"; }
peak_of() { awk -v k="$1" '$1 == k { print $2 }' "$work/peaks"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# ---------------------------------------------------------------- the jobs

# Each command as its words (for /usr/bin/time, so that no shell's own memory is
# counted) and as one line (for hyperfine).
as_line() { printf '%q ' "$@"; }

single_cut_commands() {
  local s=$work/single
  snip_single=("$cli" -q --replace --prefix cut_ --from 10 --length 20:00 --head-blank 1 --fade-in 2
               --fade-out 4 --tail-blank 1 "$s/src.wav")
  # SoX: the middle from 11 s for 1198 s, faded in 2 s and out 4 s, then padded
  # by 1 s of silence on each side.
  sox_single=(sox -D "$s/src.wav" "$s/sox.wav" trim 11 1198 fade t 2 1198 4 pad 1 1)
  # FFmpeg: 1200 s from 10 s; afade leaves silence before its fade-in and after its fade-out.
  ffmpeg_single=(ffmpeg -v error -y -ss 10 -t 1200 -i "$s/src.wav"
                 -af 'afade=t=in:st=1:d=2:curve=tri,afade=t=out:st=1195:d=4:curve=tri'
                 -map_metadata -1 -fflags +bitexact -c:a pcm_s16le "$s/ffmpeg.wav")
  cp_single=(cp "$s/src.wav" "$s/copy.wav")
}

batch_commands() {
  local b=$work/batch
  snip_batch=("$cli" -q --replace --prefix cut_ --from 100ms --length 800ms --head-blank 50ms --fade-in 100ms
              --fade-out 200ms --tail-blank 50ms "$b"/src_*.wav)
  # A loop needs its shell: it is timed and measured with it.
  sox_batch=(bash -c "cd '$b' && for f in src_*.wav; do
    sox -D \"\$f\" \"sox_\$f\" trim 0.15 0.7 fade t 0.1 0.7 0.2 pad 0.05 0.05; done")
}

# Same length, and the same samples in the head blank, the middle and the tail
# blank (the fades are each tool's own formula).
check_agreement() {
  local s=$work/single bps=176400 ok=yes f
  read -r o_snip n_snip < <(data_chunk "$s/cut_src.wav")
  for f in sox ffmpeg; do
    read -r o n < <(data_chunk "$s/$f.wav")
    if [ "$n" != "$n_snip" ]; then
      echo "  $f: $n sample bytes, snipwright-cli $n_snip"; ok=no; continue
    fi
    # head blank 0-1 s, middle 3-1195 s, tail blank 1199-1200 s of the output
    local zone from to
    for zone in "head-blank 0 1" "middle 3 1195" "tail-blank 1199 1200"; do
      read -r name from to <<<"$zone"
      if ! cmp -s -i "$(( o_snip + from * bps )):$(( o + from * bps ))" -n $(( (to - from) * bps )) \
           "$s/cut_src.wav" "$s/$f.wav"; then
        echo "  $f: the $name differs from snipwright-cli's"; ok=no
      fi
    done
  done
  if [ $ok = yes ]; then
    echo "Outputs agree: $(( n_snip / bps )) s each; head blank, middle and tail blank identical."
  else
    echo "Outputs DISAGREE."
  fi
  [ $ok = yes ]
}

print_table() {
  local t_snip t_snip_b
  t_snip=$(median_of snipwright-cli)
  t_snip_b=$(median_of snipwright-cli-batch)
  echo
  echo "| Job | Tool | Median | Time / snipwright-cli | Peak memory |"
  echo "|---|---|---:|---:|---:|"
  local row job tool key base
  for row in "single snipwright-cli snipwright-cli" "single cp cp" "single sox sox" "single ffmpeg ffmpeg" \
             "batch snipwright-cli snipwright-cli-batch" "batch sox-loop sox-loop"; do
    read -r job tool key <<<"$row"
    if [ "$job" = single ]; then base=$t_snip; job="cut 20 min of 25 min"; else base=$t_snip_b; job="200 files of 1 s"; fi
    [ "$tool" = sox-loop ] && tool="sox, shell loop"
    [ "$tool" = cp ] && tool="cp (floor)"
    local t m
    t=$(median_of "$key")
    m=$(peak_of "$key")
    printf "| %s | %s | %.3f s | %s | %.1f MB |\n" "$job" "$tool" "$t" "$(ratio "$t" "$base")" \
      "$(awk -v k="$m" 'BEGIN { print k / 1024 }')"
  done
  echo
  echo "Targets:"
  target "snipwright-cli / cp" "$(ratio "$t_snip" "$(median_of cp)")" "<=" 1.3
  target "ffmpeg / snipwright-cli" "$(ratio "$(median_of ffmpeg)" "$t_snip")" ">=" 3
  target "sox / snipwright-cli" "$(ratio "$(median_of sox)" "$t_snip")" ">=" 5
  target "sox loop / snipwright-cli, 200 files" "$(ratio "$(median_of sox-loop)" "$t_snip_b")" ">=" 10
  target "snipwright-cli peak memory, MB" \
    "$(awk -v a="$(peak_of snipwright-cli)" -v b="$(peak_of snipwright-cli-batch)" \
         'BEGIN { printf "%.1f", (a > b ? a : b) / 1024 }')" "<" 8
}

target() {  # target NAME VALUE OP LIMIT
  local verdict
  verdict=$(awk -v v="$2" -v l="$4" -v op="$3" \
    'BEGIN { ok = (op == "<=") ? v <= l : (op == ">=") ? v >= l : v < l; print ok ? "met" : "MISSED" }')
  printf "  %-40s %8s  (%s %s)  %s\n" "$1" "$2" "$3" "$4" "$verdict"
}

main() {
  install_missing sox ffmpeg hyperfine time
  build_cli
  make_work_dir
  : >"$work/medians"
  : >"$work/peaks"
  echo "compare: sources in $work" >&2

  mkdir -p "$work/single" "$work/batch"
  make_wav "$work/single/src.wav" 1500
  local i
  for i in $(seq -w 0 199); do
    make_wav "$work/batch/src_$i.wav" 1
  done

  single_cut_commands
  batch_commands
  echo "compare: single cut, $runs runs (sox and ffmpeg $slow_runs)" >&2
  time_commands "$work/single-fast.csv" "$runs" snipwright-cli "$(as_line "${snip_single[@]}")" \
    cp "$(as_line "${cp_single[@]}")"
  time_commands "$work/single-slow.csv" "$slow_runs" sox "$(as_line "${sox_single[@]}")" \
    ffmpeg "$(as_line "${ffmpeg_single[@]}")"
  echo "compare: 200-file batch, $runs runs (sox loop $slow_runs)" >&2
  time_commands "$work/batch-fast.csv" "$runs" snipwright-cli-batch "$(as_line "${snip_batch[@]}")"
  time_commands "$work/batch-slow.csv" "$slow_runs" sox-loop "$(as_line "${sox_batch[@]}")"

  echo "compare: peak memory" >&2
  peak_kb snipwright-cli "${snip_single[@]}"
  peak_kb cp "${cp_single[@]}"
  peak_kb sox "${sox_single[@]}"
  peak_kb ffmpeg "${ffmpeg_single[@]}"
  peak_kb snipwright-cli-batch "${snip_batch[@]}"
  peak_kb sox-loop "${sox_batch[@]}"

  local agree=0
  echo
  check_agreement || agree=1
  print_table
  return $agree
}

main "$@"
