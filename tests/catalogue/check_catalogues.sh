#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every catalogue in po/ against the texts of the sources, as xgettext finds
# them now: each text has its entry, translated and not fuzzy; no entry is
# left whose text is gone; the patterns keep their %1, %2, ... And every text
# of the string table is marked one way or the other.
#   check_catalogues.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pot=$tmp/snipwright.pot
"$src/po/make_template.sh" "$src" "$pot"

status=0
# Every text of the string table says whether it is translated: N_("...") or
# NotTranslated("..."); a text with neither would never reach a catalogue.
unmarked=$(perl -0ne 'print "$1\n" while /\{(IDS_\w+),\s*"/g' "$src/res/Strings.cpp")
if [ -n "$unmarked" ]; then
  echo "res/Strings.cpp: texts neither N_(...) nor NotTranslated(...):" $unmarked >&2
  status=1
fi
for po in "$src"/po/*.po; do
  name=po/$(basename "$po")
  if ! msgcmp "$po" "$pot"; then
    echo "$name: the texts above have no translation (missing, empty or fuzzy)" >&2
    status=1
  fi
  if ! msgcmp --use-untranslated "$pot" "$po"; then
    echo "$name: the entries above are for texts the sources no longer have" >&2
    status=1
  fi
  if [ -n "$(msgattrib --only-obsolete --no-wrap "$po")" ]; then
    echo "$name: holds obsolete (#~) entries" >&2
    status=1
  fi
  msgfmt --check --output-file=/dev/null "$po" || status=1
done
exit $status
