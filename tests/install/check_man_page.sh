#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man pages and the readme's command-line section beside the programs' --help.
#   check_man_page.sh options PROGRAM MAN_PAGE  every option of the help is in the page, and no other
#   check_man_page.sh readme CLI README      every option of the help is in the readme's
#                                            "Command-line tool" section, and no other
#   check_man_page.sh render MAN_PAGE...     man shows each page without a warning
set -euo pipefail

# The options a text names: words that begin with one or two dashes and a
# letter, and "--" standing alone.
options_in() {
  grep -oE -- '(^|[[:space:],(\[])-{1,2}[a-z][a-z-]*|(^|[[:space:]\[])--($|[[:space:]])' |
    tr -d ' \t,([' | sort -u
}

case $1 in
  options)
    program=$2
    page=$3
    help=$("$program" --help)
    # The page's own text: \- is a dash, font changes are no text.
    text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\c//g' "$page")
    if ! diff <(options_in <<<"$help") <(options_in <<<"$text"); then
      echo "FAIL: the options of --help (<) and of the man page (>) differ" >&2
      exit 1
    fi
    ;;
  readme)
    cli=$2
    readme=$3
    help=$("$cli" --help)
    # The section up to the next heading; code marks are no text.
    text=$(sed -n '/^## Command-line tool$/,/^## /p' "$readme" | sed 's/`//g')
    [ -n "$text" ] || { echo "FAIL: $readme has no section \"## Command-line tool\"" >&2; exit 1; }
    if ! diff <(options_in <<<"$help") <(options_in <<<"$text"); then
      echo "FAIL: the options of --help (<) and of the readme's command-line section (>) differ" >&2
      exit 1
    fi
    ;;
  render)
    shift
    command -v man >/dev/null || { echo "skipped: man is not installed (./snip installs man-db)"; exit 77; }
    for page in "$@"; do
      warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      if [ -n "$warnings" ]; then
        echo "$page: $warnings" >&2
        exit 1
      fi
    done
    ;;
  *)
    echo "usage: $0 options PROGRAM MAN_PAGE | readme CLI README | render MAN_PAGE..." >&2
    exit 2
    ;;
esac
