#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree's one date, in seconds since 1970, for every time a package of it
# carries (SOURCE_DATE_EPOCH): ./snip package and the package's test take it
# from here, so that one tree gives one package. In a git checkout it is the
# last commit's; a tree without .git (a release tarball, a downloaded
# archive, a Debian source package) carries its own in the package's
# changelog: the date of its first entry, the version's, as
# dpkg-parsechangelog takes it.
#   tools/source_date.sh SOURCE_DIR
set -euo pipefail
top=$1
# The tree's own .git only: a tarball unpacked inside another checkout
# would take that checkout's last commit.
if [ -e "$top/.git" ] && command -v git >/dev/null &&
  epoch=$(git -C "$top" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
  echo "$epoch"
  exit 0
fi
changelog=$top/packaging/changelog.in
stamp=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$changelog" | head -n 1)
[ -n "$stamp" ] || { echo "$(basename "$0"): $changelog has no dated entry" >&2; exit 1; }
date -d "$stamp" +%s
