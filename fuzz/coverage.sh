#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the fuzz targets reach of the code each aims at: every target of a
# build made with source-based coverage runs once over its seeds and over
# the corpus a fuzzing round kept, and llvm-cov reports the lines, regions
# and branches it ran, file by file, and function by function for the
# functions named below. Fails when one of those was never run.
#   fuzz/coverage.sh COVERAGE_BUILD_DIR [FUZZ_BUILD_DIR]
# FUZZ_BUILD_DIR: the build whose fuzz/corpus a round of fuzz/run.sh filled.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=$(cd "${1:?usage: fuzz/coverage.sh COVERAGE_BUILD_DIR [FUZZ_BUILD_DIR]}" && pwd)
kept=${2:+$(cd "$2" && pwd)/fuzz/corpus}
out=$build/fuzz/coverage
mkdir -p "$out"

# target: the sources it aims at; the functions it must run.
declare -A sources=(
  [wav_cut]="engine/*.cpp"
  [preview]="preview/*.cpp"
  [settings_load]="settings/*.cpp"
  [catalogue]="res/Catalogue.cpp"
)
declare -A functions=(
  [wav_cut]="CRiffWriter::CreateRf64 CRiffWriter::IsLong CRiffWriter::PatchLongSize CRiffReader::ReadDs64"
  [preview]="SummarizeWave ReadCutPoints MakePreviewOverlay CutPointFrames"
  [settings_load]="CSnipSettings::Load"
  [catalogue]="CCatalogue::FromBytes CPluralRule::Parse CCatalogue::FindPlural"
)

missing=0
for t in wav_cut preview settings_load catalogue; do
  bin=$build/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "coverage: $bin is missing" >&2; exit 1; }
  corpora=("$here/corpus/$t")
  [ -n "$kept" ] && [ -d "$kept/$t" ] && corpora+=("$kept/$t")
  rm -f "$out/$t".prof*
  LLVM_PROFILE_FILE="$out/$t.profraw" "$bin" -runs=0 -max_len=8192 "${corpora[@]}" >"$out/$t.log" 2>&1
  llvm-profdata-14 merge -o "$out/$t.profdata" "$out/$t.profraw"
  # shellcheck disable=SC2086 # the globs are meant
  files=$(cd "$top" && ls ${sources[$t]})
  echo "coverage: $t over $(find "${corpora[@]}" -type f | wc -l) inputs of ${corpora[*]}"
  (cd "$top" && llvm-cov-14 report "$bin" -instr-profile="$out/$t.profdata" $files) |
    sed -n '/^Filename/,$p' | sed 's/^/  /'
  report=$(cd "$top" && llvm-cov-14 report -show-functions "$bin" -instr-profile="$out/$t.profdata" $files |
    c++filt)
  for f in ${functions[$t]}; do
    line=$(grep -E "^$f\(" <<<"$report" | head -n 1 || true)
    if [ -z "$line" ]; then
      echo "  $f: not found" >&2
      missing=1
      continue
    fi
    # Name, then Regions Miss Cover Lines Miss Cover Branches Miss Cover.
    read -r -a cols <<<"$line"
    n=${#cols[@]}
    branches=${cols[n-1]}
    [ "${cols[n-3]}" != 0 ] || branches=none
    echo "  $f: regions ${cols[n-7]}, lines ${cols[n-4]}, branches $branches"
    [ "${cols[n-7]}" != "0.00%" ] || missing=1
  done
done
[ "$missing" = 0 ] || { echo "coverage: a function above was never run" >&2; exit 1; }
