#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The catalogue's template from the sources: every text written as N_("...")
# or NP_("...", "...") (in a table), TranslateText("...") or
# TranslatePlural("...", "...", n), with the comments that begin with
# "TRANSLATORS:" above it.
#   po/make_template.sh SOURCE_DIR OUTPUT.pot
set -euo pipefail
src=$1
out=$2
cd "$src"
# Every source of the programs; the tests, benchmarks and fuzzers show no text.
mapfile -t sources < <(find . \( -path ./build -o -path ./tests -o -path ./bench -o -path ./fuzz -o -path ./.git \) \
  -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --qt --keyword=N_ --keyword=TranslateText --keyword=NP_:1,2 --keyword=TranslatePlural:1,2 \
  --add-comments=TRANSLATORS: --package-name=snipwright --msgid-bugs-address=snipwright@googlegroups.com \
  --add-location=file --sort-by-file --output="$out" "${sources[@]}"
