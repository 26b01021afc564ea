#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Memory of one cut against the size of its source: snipwright-cli cuts a
# generated 16-bit stereo source of 10 MB and one of 500 MB, whole, with fades,
# and the peak resident set of each run is printed (with --massif, also the
# peak heap that valgrind's massif sees). The two peaks should be the same
# within noise: a cut streams its source through fixed buffers.
#   bench/memory.sh [--massif] [SNIPWRIGHT_CLI]
# Without a path the tool is built in build/memory. Nothing is asserted.
set -euo pipefail
cd "$(dirname "$0")/.."

massif=0
if [ "${1:-}" = "--massif" ]; then
  massif=1
  shift
fi
cli=${1:-}
if [ -z "$cli" ]; then
  cmake -S . -B build/memory -DCMAKE_BUILD_TYPE=Release -DSNIP_TESTS=OFF -DSNIP_BENCH=OFF >/dev/null
  cmake --build build/memory --target snipwright-cli -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
  cli=build/memory/cli/snipwright-cli
fi
[ -x "$cli" ] || { echo "memory.sh: no snipwright-cli at $cli" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "memory.sh: needs GNU time (apt-get install time)" >&2; exit 1; }
if [ $massif -eq 1 ] && ! command -v valgrind >/dev/null; then
  echo "memory.sh: --massif needs valgrind (apt-get install valgrind)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

le32() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
  printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
}

# A 44-byte header, then the sample data as a sparse run of zeros: the cut
# reads and shapes every byte of it all the same.
make_source() {
  local path=$1 data=$2
  {
    printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x02\x00'; le32 44100; le32 176400; printf '\x04\x00\x10\x00'
    printf 'data'; le32 "$data"
  } >"$path"
  truncate -s $((44 + data)) "$path"
}

# The whole source, with a fade at each end.
cut_args=(--prefix m_ --replace --quiet --from 0 --length 999:00 --fade-in 2 --fade-out 2)

printf '%-10s %14s %16s\n' source peak_rss_kB peak_heap_bytes
for mb in 10 500; do
  src=$work/src$mb.wav
  make_source "$src" $((mb * 1000 * 1000))
  /usr/bin/time -o "$work/rss" -f '%M' "$cli" "${cut_args[@]}" "$src" >/dev/null ||
    { echo "memory.sh: the cut of $src failed" >&2; exit 1; }
  rss=$(tail -n 1 "$work/rss")
  heap=-
  if [ $massif -eq 1 ]; then
    valgrind --tool=massif --pages-as-heap=no --massif-out-file="$work/massif.$mb" \
      "$cli" "${cut_args[@]}" "$src" >/dev/null 2>&1
    heap=$(grep -E '^mem_heap_B=' "$work/massif.$mb" | cut -d= -f2 | sort -n | tail -n 1)
  fi
  printf '%-10s %14s %16s\n' "${mb} MB" "$rss" "$heap"
  rm -f "$src" "$work/m_src$mb.wav"
done
