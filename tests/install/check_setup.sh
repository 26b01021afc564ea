#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./snip's set-up as a user without root and without sudo: what is missing,
# packages and locales alike, is named, one su line covers all of it, and the
# set-up stops there; with nothing missing it goes on without a word.
#   check_setup.sh SOURCE_DIR
set -euo pipefail
top=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-query locale; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (a Debian system has it)"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A PATH of the tools the set-up reads, without sudo, and an id that says
# the user is not root.
mkdir "$scratch/bin"
for tool in bash dpkg-query grep locale basename mkdir; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$scratch/bin/id"
chmod +x "$scratch/bin/id"
# setup PACKAGE... [-- LOCALE...]: install_missing as ./snip calls it.
setup() {
  env -i PATH="$scratch/bin" top="$scratch" bash -c '. "$0/tools/install_missing.sh"; install_missing "$@"; echo went on' \
    "$top" "$@" 2>&1
}

present=dpkg  # dpkg-query's own
missing=snipwright-no-such-package
said=$(setup "$present" "$missing" -- C.UTF-8 xx_XX.UTF-8) && fail "the set-up went on without root: $said"
lines=$(grep -c "^    su -c '" <<<"$said") || true
[ "$lines" = 1 ] || fail "not one su line: $said"
line=$(grep "^    su -c '" <<<"$said")
want="    su -c 'apt-get update && apt-get install --no-install-recommends $missing && localedef -i xx_XX -c -f UTF-8 xx_XX.UTF-8'"
[ "$line" = "$want" ] || fail "the su line reads: $line"
! grep -q "$present" <<<"$said" || fail "the installed package $present is named: $said"
# The locale alone is missing: the line makes it and installs nothing.
said=$(setup "$present" -- xx_XX.UTF-8) && fail "the set-up went on without the locale: $said"
grep -qxF "    su -c 'localedef -i xx_XX -c -f UTF-8 xx_XX.UTF-8'" <<<"$said" || fail "for the locale alone: $said"
said=$(setup "$present" -- C.UTF-8) || fail "with nothing missing the set-up stopped: $said"
[ "$said" = "went on" ] || fail "with nothing missing the set-up said: $said"
echo "ok"
